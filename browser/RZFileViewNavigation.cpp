// Moving between folders in the pane: up to the parent, forward along the way taken, and
// showing a folder again after it changed.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "RZBrowserKeys.h"
#include "RZFolderTree.h"

#include <QMutexLocker>

void RZFileView::EnterFolder(const QString& id, FolderStep step)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    switch (step) {
    case FolderStep::FromTree:
        model->CleadDirIDStack();
        model->InsertDirIDtoStack(RZKeys::RootId, RZKeys::RootId);
        model->InsertDirIDtoStack(id, RZKeys::RootId);
        break;
    case FolderStep::Down: {
        FileInfo record;
        model->GetFileInfo(id, record);
        model->InsertDirIDtoStack(id, record.pid);
        break;
    }
    case FolderStep::Along:
        break;
    }
    model->SetCurrentDirID(id);
    ListFolder(id, viewType == ViewShow_Rows);
    // The tree's highlight follows the folder shown, however it was entered.
    if (RZFolderTree* tree = FolderTree())
        tree->ShowCurrentFolder(id);
}

void RZFileView::PreDir()
{
    if (!ShowsOwnFiles())
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    const QString current = model->GetCurrentDirID();
    FileInfo record;
    QString target;
    if (model->GetFileInfo(current, record)) {
        FileInfo parent;
        if (record.pid == QLatin1String(RZKeys::RootId))
            target = RZKeys::RootId;
        else if (model->GetFileInfo(record.pid, parent))
            target = parent.id;
    } else if (viewType == ViewShow_Rows && current == QLatin1String(RZKeys::RootId)) {
        target = RZKeys::RootId;
    }
    if (!target.isEmpty())
        EnterFolder(target, FolderStep::Along);
}

void RZFileView::BackDir()
{
    if (!ShowsOwnFiles())
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QString current = model->GetCurrentDirID();
    const QString next = model->GetNextDirFromStack(current);
    if (!next.isEmpty())
        EnterFolder(next, FolderStep::Along);
}

void RZFileView::FreshShow()
{
    if (ShowsOwnFiles())
        ListFolder(CRZDataMgr::InitInstance()->GetCurrentDirID(), viewType == ViewShow_Rows);
}

void RZFileView::FreshDir(QString id)
{
    // The space request waits on the service, and a wait delivers queued calls: the lock is
    // not recursive, so it is not held across that wait.
    RefreshSpace();
    QMutexLocker lock(&paneMutex);
    if (id == CRZDataMgr::InitInstance()->GetCurrentDirID())
        ListFolder(id, viewType != ViewShow_Icons);
}
