// The file pane's changes of the disk on the service: own items to the recycle bin or into
// another folder, bin entries back into the disk or away for good, the whole bin emptied. Each
// runs on the GUI thread through RZDiskOps, which also brings the data model up to date; the
// views and the folder tree follow its outcome here.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QMoveFileDlg.h"
#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileContolMessageDlg.h"
#include "RZFolderTree.h"
#include "RZListView.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"


namespace {

const char kDeleteQuestion[] = "是否删除选中文件到回收站?";
const char kPurgeQuestion[] = "是否彻底删除文件?此操作不能还原";
const char kClearQuestion[] = "确认要永久删除回收站文件？";
const char kDeletingText[] = "     正在删除...";

}  // namespace

RZFolderTree* RZFileView::FolderTree() const { return mainWindow ? mainWindow->FolderTree() : nullptr; }

bool RZFileView::Confirm(const QString& question)
{
    RZFileContolMessageDlg ask(question, MessageIcon_Ask, nullptr);
    return ask.exec() == 1;
}

void RZFileView::DisableClearWhenBinEmpty()
{
    std::vector<QString> ids;
    CRZDataMgr::InitInstance()->GetRecycelFileVList(ids);
    if (ids.empty())
        toolBar->SetToolBtStatus(RZKeys::ToolClearRecycle, false);
}

void RZFileView::DeleteFiles() { DeleteFilesOver(mainWindow); }

void RZFileView::DeleteFilesOver(QWidget* overlayParent)
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (ids.empty() || !Confirm(QString::fromUtf8(kDeleteQuestion)))
        return;  // no question for nothing
    RZBusyOverlay busy(overlayParent, QString::fromUtf8(kDeletingText));

    const RZDiskOps::Batch result = RZDiskOps::DeleteItems(ids);
    // The tree drops only folders that really went to the recycle bin.
    emit SigFolderDel(result.DoneIds());
    if (result.lastParent.isEmpty())
        RefreshSpace();
    else
        FreshDir(result.lastParent);  // lists the folder again and refreshes the space
}

void RZFileView::MoveServerFiles()
{
    rowView->setEnabled(false);
    iconView->setEnabled(false);
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (!ids.empty()) {
        QMoveFileDlg dialog(this);
        dialog.ExcludeFolders({ids.begin(), ids.end()});
        if (dialog.exec() == 1) {
            RZBusyOverlay busy(mainWindow, QString::fromUtf8(QWaitMessageWidget::kWaitText));
            CRZDataMgr* model = CRZDataMgr::InitInstance();
            for (const QString& id : ids) {
                FileInfo record;
                if (!model->GetFileInfo(id, record))
                    continue;  // gone meanwhile: there is nothing to move
                MoveOneFile(MoveRequest(record, dialog.selectedDirId));
            }
        }
    }
    rowView->setEnabled(true);
    iconView->setEnabled(true);
    toolBar->SetToolBtStatus(RZKeys::ToolMove, false);
}

void RZFileView::MoveOneFile(ActionInfo moveAction)
{
    const RZDiskOps::Outcome moved = RZDiskOps::Move(moveAction.file, moveAction.targetDirId);
    Notify(RZDiskOps::NoticeText(moved.notice));
    if (!moved.Done())
        return;
    const FileInfo& old = moved.before;
    DeleteFileItem(old);
    AddFileItem(moved.record);
    if (RZFolderTree* tree = FolderTree()) {
        if (moved.record.id == old.id)
            tree->SlotFolderMove(old.id, old.pid, moved.record.pid);
        else if (old.isDir)
            tree->SlotFolderNewId(old.id, moved.record.id, moved.record.pid);
    }
}

void RZFileView::RestoreRacycleFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    RZBusyOverlay busy;  // closed also when it was not shown
    if (!ids.empty())
        busy.Show(mainWindow, QString::fromUtf8(QWaitMessageWidget::kWaitText));

    bool restored = false;
    for (const RZDiskOps::Outcome& entry : RZDiskOps::Restore(ids).items) {
        Notify(RZDiskOps::NoticeText(entry.notice));
        if (entry.Done()) {
            rowView->DelFile(entry.record.id);
            restored = true;
        }
    }
    if (restored)
        emit SigFreshAllOnly();
    DisableClearWhenBinEmpty();
}

void RZFileView::DeleteRacycleFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (!ids.empty() && Confirm(QString::fromUtf8(kPurgeQuestion))) {
        RZBusyOverlay busy(mainWindow, QString::fromUtf8(QWaitMessageWidget::kWaitText));
        for (const QString& id : RZDiskOps::Purge(ids).DoneIds())
            rowView->DelFile(id);
        busy.Close();
        RefreshSpace();
    }
    DisableClearWhenBinEmpty();
}

void RZFileView::ClearAllDiskRacyFiles()
{
    if (!Confirm(QString::fromUtf8(kClearQuestion)))
        return;
    const RZDiskOps::Outcome cleared = RZDiskOps::EmptyBin();
    RefreshSpace();
    if (!cleared.Done()) {
        // Nothing was emptied: the rows and the button stay, the user is told.
        Notify(RZDiskOps::NoticeText(cleared.notice));
        return;
    }
    RemoveAllRows();
    toolBar->SetToolBtStatus(RZKeys::ToolClearRecycle, false);
}
