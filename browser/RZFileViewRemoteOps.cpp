// The file pane's changes of the disk on the service: own items to the recycle bin or into
// another folder; the bin's own changes are its mode's, which the slots here hand on. The
// requests run through RZDiskOps while the window waits; the data model, the views and the
// folder tree follow their outcomes here, on the GUI thread, once the wait is over.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QMoveFileDlg.h"
#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileContolMessageDlg.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZListView.h"
#include "RZPaneWindow.h"
#include "RZRecycleBinMode.h"
#include "RZTreeView.h"


namespace {

const char kDeleteQuestion[] = "是否删除选中文件到回收站?";
const char kDeletingText[] = "     正在删除...";

}  // namespace

RZFolderTree* RZFileView::FolderTree() const { return mainWindow ? mainWindow->FolderTree() : nullptr; }

bool RZFileView::Confirm(const QString& question)
{
    RZFileContolMessageDlg ask(question, MessageIcon_Ask, nullptr);
    return ask.exec() == 1;
}

void RZFileView::DeleteFiles() { DeleteFilesOver(mainWindow); }

void RZFileView::DeleteFilesOver(QWidget* overlayParent)
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (ids.empty() || !Confirm(QString::fromUtf8(kDeleteQuestion)))
        return;  // no question for nothing
    RZBusyOverlay busy(overlayParent, QString::fromUtf8(kDeletingText));

    // One wait for all the requests: the window is never left between two of them.
    const std::vector<FileInfo> records = RZDiskOps::KnownRecords(ids);
    RZDiskOps::Batch result = RZGuiWait::Run([&records] { return RZDiskOps::SendDeleteItems(records); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    // What went before a request that got no answer is applied all the same; the space is then
    // not asked for.
    RZDiskOps::ApplyDeleteItems(result);
    // The tree drops only folders that really went to the recycle bin.
    emit SigFolderDel(result.DoneIds());
    if (result.lastParent.isEmpty())
        RefreshSpace();
    else
        FreshDir(result.lastParent);  // lists the folder again from the model and refreshes the space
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
            // Each item in turn, as the model holds it then; one gone meanwhile has nothing to
            // move.
            const QString target = dialog.selectedDirId;
            for (const QString& id : ids) {
                FileInfo record;
                if (CRZDataMgr::InitInstance()->GetFileInfo(id, record))
                    MoveOneFile(MoveRequest(record, target));
                if (RZGuiWait::Abandoned())
                    break;  // the session ends: nothing more is sent or kept
            }
        }
    }
    rowView->setEnabled(true);
    iconView->setEnabled(true);
    toolBar->SetToolBtStatus(RZKeys::ToolMove, false);
}

void RZFileView::MoveOneFile(ActionInfo moveAction)
{
    const RZDiskOps::Outcome moved = RZGuiWait::Run([&moveAction] {
        return RZDiskOps::SendMove(moveAction.file, moveAction.targetDirId);
    });
    if (!RZGuiWait::Abandoned())
        ShowMoved(moved);
}

void RZFileView::ShowMoved(const RZDiskOps::Outcome& moved)
{
    RZDiskOps::ApplyMove(moved);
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

void RZFileView::RestoreRacycleFiles() { recycleBin->Restore(); }

void RZFileView::DeleteRacycleFiles() { recycleBin->Purge(); }

void RZFileView::ClearAllDiskRacyFiles() { recycleBin->Empty(); }
