// The file pane's notices, the full refresh of the disk, and its slots for the lists of the
// recycle bin and the hot files, whose work their modes do.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZBusyOverlay.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZHotFilesMode.h"
#include "RZListView.h"
#include "RZPaneWindow.h"
#include "RZRecycleBinMode.h"
#include "RZTreeView.h"

namespace {

const char kRootId[] = "0";
const char kFreshText[] = "     刷新中...";

const char kFreshFailed[] = "刷新失败,显示的仍是刷新前的内容,请稍后重试.";

}  // namespace

void RZFileView::Notify(const QString& text)
{
    if (text.isEmpty())
        return;  // an outcome with nothing to tell
    lastNotice = text;
    if (mainWindow)
        mainWindow->ShowIconMessage(QString::fromUtf8(RZPaneWindow::kNoticeTitle), text);
}

void RZFileView::StartFresh()
{
    if (refreshing)
        return;
    RZFolderTree* tree = mainWindow ? mainWindow->FolderTree() : nullptr;
    iconView->setEnabled(false);
    rowView->setEnabled(false);
    if (tree)
        tree->setEnabled(false);
    RZBusyOverlay busy(mainWindow, QString::fromUtf8(kFreshText));
    refreshing = true;

    // The disk is swapped only for a complete one: a listing that fails half way would
    // otherwise leave the user with part of the disk and no word of it.
    // The walk fills maps of its own while the window waits; they go in on the GUI thread.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    CRZDataMgr::FetchedDisk fetched;
    RZGuiWait::Run([&fetched] { CRZDataMgr::FetchServerDisk(fetched); });
    if (RZGuiWait::Abandoned()) {
        busy.Close();  // the session ends: nothing of the call is kept or told
    } else if (model->PutServerDisk(fetched) == 1) {
        FileInfo current;
        if (!model->GetFileInfo(model->GetCurrentDirID(), current))
            model->SetCurrentDirID(kRootId);
        busy.HandOver();
        emit SigFreshAll();  // the tree rebuilds, lists the current folder and closes the overlay
    } else {
        busy.Close();
        Notify(QString::fromUtf8(kFreshFailed));
    }

    refreshing = false;
    iconView->setEnabled(true);
    rowView->setEnabled(true);
    if (tree)
        tree->setEnabled(true);
    toolBar->setEnabled(true);
}

void RZFileView::LoadRacycleFiles() { recycleBin->FillRows(); }

void RZFileView::LoadHotFilesWithCate(QString qsCateID) { hotFiles->ListCategory(qsCateID); }

void RZFileView::LoadHotFilesWithCateAndPageNum(QString qsCateID, int page) { hotFiles->ListPage(qsCateID, page); }

void RZFileView::LoadHotFiles() { hotFiles->FillRows(); }

void RZFileView::SaveHotFiles() { hotFiles->Save(); }
