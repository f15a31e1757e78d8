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

#include <QSet>
#include <deque>
#include <set>

namespace {

const char kDeleteQuestion[] = "是否删除选中文件到回收站?";
const char kPurgeQuestion[] = "是否彻底删除文件?此操作不能还原";
const char kClearQuestion[] = "确认要永久删除回收站文件？";
const char kDeletingText[] = "     正在删除...";
const char kWaitText[] = "     请稍等...";
const char kMoveNameTakenText[] = "目标文件夹已经有同名文件!";
const char kRestoreNameTakenText[] = "文件还原失败,Rezmo中已存在相同文件名文件.";
const char kMoveIntoItselfText[] = "不能把文件夹移动到它自己或它的子文件夹中.";
const char kClearFailedText[] = "清空回收站失败,请稍后重试.";

// Whether folder `dirId` is `ancestorId` or lies below it, by the parent ids of the model. A
// loop in the data ends the walk.
bool IsInside(const QString& dirId, const QString& ancestorId)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QSet<QString> seen;
    for (QString cur = dirId; cur != QLatin1String(RZKeys::RootId) && !seen.contains(cur);) {
        if (cur == ancestorId)
            return true;
        seen.insert(cur);
        FileInfo record;
        if (!model->GetFileInfo(cur, record))
            break;
        cur = record.pid;
    }
    return false;
}

// Every record below a folder, parents before their children.
std::vector<FileInfo> Descendants(const QString& dirId)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    std::vector<FileInfo> found;
    std::set<QString> seen{dirId};
    std::deque<QString> pending{dirId};
    while (!pending.empty()) {
        std::vector<QString> children;
        model->GetDirFiles(pending.front(), children);
        pending.pop_front();
        for (const QString& id : children) {
            FileInfo record;
            if (!seen.insert(id).second || !model->GetFileInfo(id, record))
                continue;
            found.push_back(record);
            if (record.isDir)
                pending.push_back(id);
        }
    }
    return found;
}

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
                ActionInfo move;
                move.type = TaskType_Move;
                move.path = record.name;
                move.isFolder = record.isDir;
                move.targetDirId = dialog.selectedDirId;
                move.file = record;
                MoveOneFile(move);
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
    if (old.isDir && IsInside(target, old.id)) {
        Notify(QString::fromUtf8(kMoveIntoItselfText));
        return;
    }

    RZHttpMgr* http = RZHttpMgr::InitInstance();
    QString id = old.id;
    const int r = old.isDir ? http->MoveDir(id, old.name, target) : http->MoveServerFile(id, old.name, target);
    if (r == rzresult::kNameTaken) {
        Notify(QString::fromUtf8(kMoveNameTakenText));
        return;
    }
    if (r != rzresult::kOk)
        return;
    if (id.isEmpty())
        id = old.id;

    CRZDataMgr* model = CRZDataMgr::InitInstance();
    RZFolderTree* tree = FolderTree();
    FileInfo moved = old;
    moved.id = id;
    moved.pid = target;
    if (id == old.id) {
        if (old.isDir)
            model->MoveFileInfo(id, old.pid, target, moved);
        else {
            model->EraseFileInfo(id, old.pid);
            model->AddFileInfo(id, target, moved);
        }
        DeleteFileItem(old);
        AddFileItem(moved);
        if (tree)
            tree->SlotFolderMove(id, old.pid, target);
        return;
    }

    // The service gave the item a new id: it leaves under the old one and comes back under the
    // new one, with everything below it.
    std::vector<FileInfo> below = old.isDir ? Descendants(old.id) : std::vector<FileInfo>{};
    model->EraseFileInfo(old.id, old.pid);
    model->AddFileInfo(id, target, moved);
    for (FileInfo& record : below) {
        if (record.pid == old.id)
            record.pid = id;
        model->AddFileInfo(record.id, record.pid, record);
    }
    DeleteFileItem(old);
    AddFileItem(moved);
    if (tree && old.isDir) {
        tree->SlotFoldersDel({old.id});
        tree->SlotFolderAdd(id, target);
        for (const FileInfo& record : below)
            if (record.isDir)
                tree->SlotFolderAdd(record.id, record.pid);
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
