// The file pane's changes of the disk on the service: own items to the recycle bin or into
// another folder, bin entries back into the disk or away for good, the whole bin emptied. Each
// request runs on the GUI thread; the data model, the views and the folder tree follow what the
// service did.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QMoveFileDlg.h"
#include "QRZToolBarWidget.h"
#include "QWaitMessageWidget.h"
#include "RZBrowserKeys.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileItemOps.h"
#include "RZFolderTree.h"
#include "RZHttpMgr.h"
#include "RZListView.h"
#include "RZResultCodes.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"


namespace {

const char kDeleteQuestion[] = "是否删除选中文件到回收站?";
const char kPurgeQuestion[] = "是否彻底删除文件?此操作不能还原";
const char kClearQuestion[] = "确认要永久删除回收站文件？";
const char kDeletingText[] = "     正在删除...";
const char kWaitText[] = "     请稍等...";
const char kRestoreNameTakenText[] = "文件还原失败,Rezmo中已存在相同文件名文件.";
const char kClearFailedText[] = "清空回收站失败,请稍后重试.";

FileInfo RestoredRecord(const RacycleFileInfo& entry)
{
    FileInfo record;
    record.id = entry.id;
    record.pid = entry.dirId;
    record.name = entry.name;
    record.length = entry.size;
    record.ltime = entry.ctime;
    record.isDir = entry.size.isEmpty();
    return record;
}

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

void RZFileView::DeleteFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (ids.empty() || !Confirm(QString::fromUtf8(kDeleteQuestion)))
        return;
    QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(mainWindow, QString::fromUtf8(kDeletingText));

    const RZFileItemOps::DeleteResult result = RZFileItemOps::DeleteItems(ids);
    // The tree drops only folders that really went to the recycle bin.
    emit SigFolderDel(result.deletedIds);
    if (result.lastParent.isEmpty())
        RefreshSpace();
    else
        FreshDir(result.lastParent);  // lists the folder again and refreshes the space
    overlay->close();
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
            QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(mainWindow, QString::fromUtf8(kWaitText));
            CRZDataMgr* model = CRZDataMgr::InitInstance();
            for (const QString& id : ids) {
                FileInfo record;
                if (!model->GetFileInfo(id, record))
                    continue;  // gone meanwhile: there is nothing to move
                MoveOneFile(MoveRequest(record, dialog.selectedDirId));
            }
            overlay->close();
        }
    }
    rowView->setEnabled(true);
    iconView->setEnabled(true);
    toolBar->SetToolBtStatus(RZKeys::ToolMove, false);
}

void RZFileView::MoveOneFile(ActionInfo moveAction)
{
    const FileInfo old = moveAction.file;
    const QString target = moveAction.targetDirId;
    // The service would cut the folder off the disk: refused here, before any request.
    if (old.isDir && CRZDataMgr::InitInstance()->IsFolderInside(target, old.id)) {
        Notify(QString::fromUtf8(RZKeys::MoveIntoItself));
        return;
    }

    RZHttpMgr* http = RZHttpMgr::InitInstance();
    QString id = old.id;
    const int r = old.isDir ? http->MoveDir(id, old.name, target) : http->MoveServerFile(id, old.name, target);
    if (r == rzresult::kNameTaken) {
        Notify(QString::fromUtf8(RZKeys::MoveNameTaken));
        return;
    }
    if (r != rzresult::kOk)
        return;
    if (id.isEmpty())
        id = old.id;

    FileInfo moved = old;
    moved.id = id;
    moved.pid = target;
    CRZDataMgr::InitInstance()->MoveRecord(old, moved);
    DeleteFileItem(old);
    AddFileItem(moved);
    if (RZFolderTree* tree = FolderTree()) {
        if (id == old.id)
            tree->SlotFolderMove(id, old.pid, target);
        else if (old.isDir)
            tree->SlotFolderNewId(old.id, id, target);
    }
}

void RZFileView::RestoreRacycleFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    if (!ids.empty())
        QWaitMessageWidget::ShowOver(mainWindow, QString::fromUtf8(kWaitText));

    CRZDataMgr* model = CRZDataMgr::InitInstance();
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    bool restored = false;
    for (const QString& id : ids) {
        RacycleFileInfo entry;
        if (!model->GetRacycleFileInfo(id, entry))
            continue;
        const FileInfo record = RestoredRecord(entry);
        const int r = record.isDir ? http->ReStoreRacycleDir(id) : http->ReStoreRacycleFile(id);
        if (r == 0) {
            model->AddFileInfo(id, entry.dirId, record);
            model->DelRacyleFileInfo(id);
            rowView->DelFile(id);
            restored = true;
        } else if (r == rzresult::kAlreadyInDisk) {
            Notify(QString::fromUtf8(kRestoreNameTakenText));
        }
    }
    if (restored)
        emit SigFreshAllOnly();
    DisableClearWhenBinEmpty();
    overlay->close();
}

void RZFileView::DeleteRacycleFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (!ids.empty() && Confirm(QString::fromUtf8(kPurgeQuestion))) {
        QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(mainWindow, QString::fromUtf8(kWaitText));
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        for (const QString& id : ids) {
            RacycleFileInfo entry;
            if (!model->GetRacycleFileInfo(id, entry))
                continue;
            const int r = entry.size.isEmpty() ? http->DeleteRecycleDir(entry.id) : http->DeleteRecycleFile(entry.id);
            if (r == 0) {
                model->DelRacyleFileInfo(id);
                rowView->DelFile(id);
            }
        }
        overlay->close();
        RefreshSpace();
    }
    DisableClearWhenBinEmpty();
}

void RZFileView::ClearAllDiskRacyFiles()
{
    if (!Confirm(QString::fromUtf8(kClearQuestion)))
        return;
    const int r = RZHttpMgr::InitInstance()->ClearRecycleAll();
    RefreshSpace();
    if (r != 0) {
        // Nothing was emptied: the rows and the button stay, the user is told.
        Notify(QString::fromUtf8(kClearFailedText));
        return;
    }
    RemoveAllRows();
    toolBar->SetToolBtStatus(RZKeys::ToolClearRecycle, false);
}
