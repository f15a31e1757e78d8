// The folder tree's context menu and its five actions on one folder: new subfolder, to the
// recycle bin, inline rename, move (queued) and download (queued).
#include "RZFolderTree.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "QMoveFileDlg.h"
#include "RZAppStausInfoMgr.h"
#include "RZBrowserKeys.h"
#include "RZBrowserPane.h"
#include "RZDiskOps.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileItemOps.h"
#include "RZFileTexts.h"
#include "RZFolderDownload.h"
#include "RZGuiWait.h"
#include "RZLocalPicker.h"
#include "RZLook.h"
#include "RZPaneWindow.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

namespace {

const char* const kMenuIcons = RZLook::Menu::IconFolder;
const char kDeleteQuestion[] = "是否删除选中文件夹到回收站?";
const char kDownloadCaption[] = "请选择下载文件的目标文件夹";
constexpr int kEditorExtraHeight = 5;

}  // namespace

bool RZFolderTree::RecordOfItem(QTreeWidgetItem* item, FileInfo& out) const
{
    const auto found = itemToFile.find(item);
    if (found == itemToFile.end())
        return false;
    out = found->second;
    return true;
}

bool RZFolderTree::ClickedRecord(FileInfo& out) const { return clickedItem && RecordOfItem(clickedItem, out); }

QTreeWidgetItem* RZFolderTree::FindItemByName(QTreeWidgetItem* parent, QString name)
{
    if (!parent)
        return nullptr;
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    }
    return nullptr;
}

QMenu* RZFolderTree::BuildMenu(const QPoint& pos)
{
    // The menu of an earlier press may still be unwinding its exec(): never delete it under it.
    if (menu)
        menu->deleteLater();
    menu = new QMenu;
    menu->setStyleSheet(RZLook::Menu::Style);
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || item == hotFilesItem || item == recycleItem)
        return menu;

    clickedItem = item;
    menuIndex = indexAt(pos);
    const bool onRoot = item == rootItem;
    auto add = [this, onRoot](const char* text, const char* icon, void (RZFolderTree::*slot)(), bool onRootToo) {
        QAction* action = menu->addAction(QIcon(QLatin1String(kMenuIcons) + QLatin1String(icon)), QString::fromUtf8(text));
        action->setEnabled(!onRoot || onRootToo);
        connect(action, &QAction::triggered, this, slot);
    };
    add("   新建         ", "folder_add.png", &RZFolderTree::Slot_MenuFolderAdd, true);
    add("   删除         ", "deletefile.gif", &RZFolderTree::Slot_MenuFolderDel, false);
    add("   改名        ", "rename.png", &RZFolderTree::Slot_MenuFolderReName, false);
    add("   移动        ", "move.gif", &RZFolderTree::Slot_MenuFolderMove, false);
    add("   下载        ", "download.png", &RZFolderTree::Slot_MenuDownFolder, false);
    return menu;
}

void RZFolderTree::ShowMenu(const QPoint& pos)
{
    QMenu* shown = BuildMenu(pos);
    // The recycle bin and the hot files have no entries: no empty box pops up for them.
    if (!shown->actions().isEmpty())
        shown->exec(QCursor::pos());
}

void RZFolderTree::ShowNotice(const QString& text)
{
    QPointer<RZFolderTree> self(this);
    setEnabled(false);
    RZFileContolMessageDlg notice(text, MessageIcon_Notice, nullptr);
    notice.exec();
    if (self)
        setEnabled(true);
}

void RZFolderTree::Slot_MenuFolderAdd()
{
    QTreeWidgetItem* parentItem = clickedItem;
    if (!parentItem)
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QString pid;
    QString parentName;
    if (parentItem == rootItem) {
        pid = RZKeys::RootId;
        parentName = QString::fromUtf8(RZKeys::RootName);
    } else {
        FileInfo parent;
        if (!ClickedRecord(parent))
            return;
        pid = parent.id;
        FileInfo current;
        parentName = model->GetFileInfo(pid, current) ? current.name : parent.name;
    }

    // The service refuses a folder named like any item of the folder, files included.
    QSet<QString> taken;
    std::vector<FileInfo> children;
    model->GetDirRecords(pid, children);
    for (const FileInfo& child : children)
        taken.insert(child.name);
    const QString name = RZFileItemOps::FreeFolderName(
        [&](const QString& n) { return taken.contains(n) || FindItemByName(parentItem, n); });

    QPointer<RZFolderTree> self(this);
    const RZDiskOps::Outcome created =
        RZGuiWait::Run([pid, parentName, name] { return RZDiskOps::SendCreateFolder(pid, parentName, name); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    RZDiskOps::ApplyCreateFolder(created);
    // The parent's item is found again by its id: the tree may have been rebuilt meanwhile.
    if (created.Done() && self)
        SlotFolderAdd(created.record.id, pid);
}

void RZFolderTree::Slot_MenuFolderDel()
{
    FileInfo record;
    const bool known = ClickedRecord(record);  // before the question's loop can rebuild the tree
    RZFileContolMessageDlg ask(QString::fromUtf8(kDeleteQuestion), MessageIcon_Ask, nullptr);
    if (ask.exec() != 1 || !known)
        return;
    record.isDir = true;  // a tree item is a folder, whatever the record it was built from says
    QPointer<RZFolderTree> self(this);
    RZDiskOps::Outcome deleted = RZGuiWait::Run([&record] { return RZDiskOps::SendDelete(record); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    RZDiskOps::ApplyDelete(deleted);
    if (!deleted.Done() || !self)
        return;
    if (QTreeWidgetItem* item = ItemOfFolder(record.id)) {
        ForgetSubtree(item);
        delete item;
    }
    emit FolderClick(deleted.record.pid);
}

void RZFolderTree::Slot_MenuFolderReName()
{
    FileInfo record;
    if (!ClickedRecord(record))
        return;
    renamingId = record.id;
    oldName = clickedItem->text(0);
    editItem(clickedItem, 0);
    const QModelIndex cell = indexFromItem(clickedItem, 0);
    if (QWidget* editor = indexWidget(cell)) {
        RZFileItemOps::LimitNameEditor(editor);
        editor->resize(editor->width(), editor->height() + kEditorExtraHeight);
    }
}

void RZFolderTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // The rename belongs to the folder it was opened on, whatever was pressed since; an editor
    // closes once.
    const QString id = renamingId;
    const QString startedWith = oldName;
    renamingId.clear();
    if (id.isEmpty())
        return;
    // The highlight went with the editor; once the press or the rename that closed it has had
    // its say, it is back on the folder the pane shows.
    QTimer::singleShot(0, this, &RZFolderTree::KeepHighlight);
    if (hint == QAbstractItemDelegate::RevertModelCache)
        return;  // Esc: nothing is sent
    if (hint == QAbstractItemDelegate::NoHint) {
        // A loss of focus, which the window's own teardown causes too: finish a turn later, so
        // that a tree which is gone by then is not called, and never inside another call's wait
        // (the end's question took the focus).
        RZGuiWait::AfterWaits(this, [this, id, startedWith] { FinishRename(id, startedWith); });
        return;
    }
    FinishRename(id, startedWith);
}

void RZFolderTree::FinishRename(const QString& id, const QString& startedWith)
{
    QTreeWidgetItem* item = ItemOfFolder(id);
    if (!item)
        return;
    // The editor began with the name as shown, long names and visible controls included: that
    // text is no new name. Only a change is cleaned and cut.
    const QString typed = item->text(0);
    if (typed == startedWith)
        return;
    const FileInfo record = itemToFile[item];
    const QString name = RZFileItemOps::CleanName(typed).left(RZFileItemOps::kMaxNameLength);
    if (name == record.name) {
        item->setText(0, RZFileTexts::DisplayName(record.name));
        return;
    }

    QPointer<RZFolderTree> self(this);
    const RZDiskOps::Outcome renamed =
        RZGuiWait::Run([&id, &name] { return RZDiskOps::SendRename(id, name, true); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    RZDiskOps::ApplyRename(renamed);
    if (!self)
        return;
    // Found again by its id: the tree may have been rebuilt while the request waited.
    item = ItemOfFolder(id);
    if (!renamed.Done()) {
        if (item)
            item->setText(0, startedWith);
        ShowNotice(RZDiskOps::NoticeText(renamed.notice));  // the item may be gone after it
        return;
    }
    if (item) {
        item->setText(0, RZFileTexts::DisplayName(name));
        itemToFile[item].name = name;
    }
    if (CRZDataMgr::InitInstance()->GetCurrentDirID() == record.pid)
        emit FolderClick(record.pid);
    else if (mainWindow && mainWindow->FileView())
        mainWindow->FileView()->ShowFolderPathAgain();  // the folder may be on the shown one's way
}

void RZFolderTree::Slot_MenuFolderMove()
{
    FileInfo record;
    if (!ClickedRecord(record))
        return;
    QMoveFileDlg dialog(nullptr);
    // The folder and its sub-tree are no destination: the service would cut it off the disk.
    dialog.ExcludeFolders({record.id});
    if (dialog.exec() != 1)
        return;
    FileInfo current;
    if (!CRZDataMgr::InitInstance()->GetFileInfo(record.id, current))
        return;  // gone while the dialog was open

    CRZTaskQueMgr::InitInstance()->AddTaskToDuelingListLast(MoveRequest(current, dialog.selectedDirId));
}

void RZFolderTree::Slot_MenuDownFolder()
{
    FileInfo record;
    const bool known = ClickedRecord(record);  // before the folder dialog's loop
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QString target;
    RZAppStausInfoMgr::InitInstance()->GetDefaultPath(target);
    if (target.isEmpty()) {
        const QString start = RZLocalPicker::StartFolder(model->GetLastSelDownLoadDir());
        target = RZLocalPicker::ExistingFolder(this, QString::fromUtf8(kDownloadCaption), start);
    }

    if (!target.isEmpty()) {
        model->SetLastSelDownLoadDir(target);
        FileInfo current;
        if (known && model->GetFileInfo(record.id, current)) {
            // The top folder's name is checked like every name below it.
            const QString local = RZFolderDownload::MakeLocalFolder(target, current.name);
            if (!local.isEmpty())
                ParseDownDirs(current.id, local);
        }
    }
    if (mainWindow && mainWindow->FileView())
        mainWindow->FileView()->ShowTaskTabs("下载");
}

void RZFolderTree::ParseDownDirs(const QString& qsDirID, const QString& qsRealParentPath)
{
    // Files already waiting are queued again, as a second download of the folder asks.
    RZFolderDownload::QueueContents(qsDirID, qsRealParentPath, RZFolderDownload::Queued::Again, window());
}
