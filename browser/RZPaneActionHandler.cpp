/*
 * Run maps each file action either to a call on the view's items (new folder, rename) or to a
 * signal that the pane connects. Open looks up the cell's id in the data manager. It then either
 * enters the folder, or makes the cell current and asks for a download that opens when done.
 */
#include "RZPaneActionHandler.h"

#include "CRZDataMgr.h"
#include "RZBrowserPane.h"
#include "RZBusyOverlay.h"
#include "RZPaneWindow.h"
#include "RZViewActions.h"

#include <QAbstractItemView>

RZPaneActionHandler::RZPaneActionHandler(RZBrowserPane* pane, QObject* parent) : QObject(parent), pane(pane) {}

void RZPaneActionHandler::Run(RZFileActions::Action action, const Place& from)
{
    using A = RZFileActions::Action;
    switch (action) {
    case A::NewFolder:
        if (from.items)
            from.items->AddFolder();
        break;
    case A::Rename:
        if (!from.items)
            break;
        if (from.byKey)
            from.items->BeginRenameOf(from.items->KeyTarget());
        else
            from.items->BeginRename();
        break;
    case A::Upload: emit SigUpLoad(); break;
    case A::Download: emit SigDownLoad(false); break;
    case A::Delete: emit SigDelete(from.overlay); break;
    case A::Move: emit SigMove(); break;
    case A::Share: emit SigShare(); break;
    case A::SaveToDisk: {
        // The overlay lasts only while the signal is being emitted; with direct connections, it
        // stays up while the save runs.
        RZBusyOverlay busy(pane->GetMainWidget(), QWaitMessageWidget::kWaitText);
        emit SigSaveHotFiles();
        break;
    }
    case A::Purge: emit SigPurge(); break;
    case A::Restore: emit SigRestore(); break;
    case A::ClearRecycle: break;  // the tool bar's alone
    }
}

void RZPaneActionHandler::Open(QAbstractItemView* view, const QModelIndex& cell, ViewShowType mode)
{
    if (!cell.isValid())
        return;
    const QString id = cell.data(RZViewActions::kIdRole).toString();
    if (id.isEmpty())
        return;

    switch (mode) {
    case ViewShow_Rows:
    case ViewShow_Icons: {
        FileInfo record;
        if (!CRZDataMgr::InitInstance()->GetFileInfo(id, record))
            return;
        if (record.isDir) {
            pane->EnterFolder(id, FolderStep::Down);  // lists anew: cell is gone after this
        } else {
            // The cell is made current before the signal is emitted, so whatever the signal
            // triggers sees this cell as current.
            view->setCurrentIndex(cell);
            emit SigDownLoad(true);
        }
        break;
    }
    case ViewShow_HotFiles:
        view->setCurrentIndex(cell);
        emit SigDownLoad(true);
        break;
    case ViewShow_Recycle:
        break;
    }
}

// As the signal names stand, Back emits SigPre and Forward emits SigBack.
void RZPaneActionHandler::Back() { emit SigPre(); }

void RZPaneActionHandler::Forward() { emit SigBack(); }
