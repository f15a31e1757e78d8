#include "RZViewActions.h"

#include "CRZDataMgr.h"
#include "RZBrowserKeys.h"
#include "RZBrowserPane.h"
#include "RZDiskOps.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileItemOps.h"
#include "RZFileTexts.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZHelpers.h"
#include "RZLook.h"
#include "RZPaneWindow.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

namespace {

constexpr int kEditorExtraHeight = 5;
const char* const kMenuIcons = RZLook::Menu::IconFolder;

}  // namespace

const std::vector<RZViewActions::Entry>& RZViewActions::EntriesFor(ViewShowType mode)
{
    using A = RZFileActions::Action;
    static const std::vector<Entry> ownFiles{
        {"   新建文件夹         ", "folder_add.png", A::NewFolder}, {"   上传         ", "upload.png", A::Upload},
        {"   下载        ", "download.png", A::Download},          {"   删除         ", "deletefile.gif", A::Delete},
        {"   改名        ", "rename.png", A::Rename},              {"   移动        ", "move.gif", A::Move},
        {"   分享        ", "share.png", A::Share},
    };
    static const std::vector<Entry> hotFiles{
        {"   下载        ", "download.png", A::Download},
        {"   保存到Rezmo        ", "savetoRz.png", A::SaveToDisk},
    };
    static const std::vector<Entry> recycle{
        {"   彻底删除        ", "deletefile.gif", A::Purge},
        {"   还原        ", "undo-ltr.png", A::Restore},
    };
    switch (mode) {
    case ViewShow_HotFiles:
        return hotFiles;
    case ViewShow_Recycle:
        return recycle;
    case ViewShow_Rows:
    case ViewShow_Icons:
        break;
    }
    return ownFiles;
}

RZViewActions::RZViewActions(QAbstractItemView* view) : view(view) {}

RZViewActions::~RZViewActions() { delete menu; }

QStandardItemModel* RZViewActions::Items() const { return qobject_cast<QStandardItemModel*>(view->model()); }

void RZViewActions::TakeTarget(const QModelIndex& index, bool asMenuPlace)
{
    if (asMenuPlace)
        menuIndex = index;
    if (index.isValid()) {
        curIndex = index.siblingAtColumn(0);
        oldName = curIndex.data(Qt::DisplayRole).toString();
    }
}

QStandardItem* RZViewActions::CurItem() const
{
    QStandardItemModel* items = Items();
    return items && curIndex.isValid() ? items->itemFromIndex(curIndex) : nullptr;
}

void RZViewActions::GetSelectedIds(std::set<QString>& ids) const
{
    if (!view->selectionModel())
        return;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (index.column() == 0 && !index.parent().isValid())
            ids.insert(index.data(kIdRole).toString());
    }
}

QStandardItem* RZViewActions::FindByName(const QString& name) const
{
    QStandardItemModel* items = Items();
    if (!items)
        return nullptr;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        QStandardItem* cell = items->item(row, 0);
        if (cell && cell->text() == name)
            return cell;
    }
    return nullptr;
}

int RZViewActions::RemoveById(const QString& id)
{
    QStandardItemModel* items = Items();
    if (!items)
        return 0;
    int removed = 0;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        QStandardItem* cell = items->item(row, 0);
        if (cell && cell->data(kIdRole).toString() == id) {
            items->removeRow(row);
            ++removed;
        }
    }
    return removed > 0 ? 1 : 0;
}

QMenu* RZViewActions::BuildMenu(const std::vector<Entry>& entries, ViewShowType enabling,
                                const std::function<void(RZFileActions::Action)>& run)
{
    delete menu;
    menu = new QMenu;
    std::set<QString> ids;
    GetSelectedIds(ids);
    QAbstractItemModel* items = view->model();
    const RZFileActions::Selection selection = RZFileActions::Describe(ids, !items || items->rowCount() == 0);
    for (const Entry& entry : entries) {
        QAction* action =
            menu->addAction(QIcon(QLatin1String(kMenuIcons) + QLatin1String(entry.icon)), QString::fromUtf8(entry.text));
        action->setEnabled(RZFileActions::IsEnabled(enabling, entry.action, selection));
        const RZFileActions::Action kind = entry.action;
        QObject::connect(action, &QAction::triggered, view, [run, kind] { run(kind); });
    }
    menu->setStyleSheet(RZLook::Menu::Style);
    return menu;
}

// ---- inline rename ----

void RZViewActions::BeginRename()
{
    view->clearFocus();
    if (!menuIndex.isValid())
        return;  // no item under the press, or its row is gone
    TakeTarget(menuIndex, false);
    const QModelIndex cell = curIndex;
    view->edit(cell);
    editor = view->indexWidget(cell);
    if (editor) {
        RZFileItemOps::LimitNameEditor(editor);
        editor->resize(editor->width(), editor->height() + kEditorExtraHeight);
    }
    view->clearFocus();
}

void RZViewActions::BeginRenameOf(const QModelIndex& index)
{
    TakeTarget(index, true);
    BeginRename();
}

QModelIndex RZViewActions::KeyTarget() const
{
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return QModelIndex();
    const QModelIndex current = view->currentIndex().siblingAtColumn(0);
    if (current.isValid() && selection->isSelected(current))
        return current;
    QModelIndex first;
    for (const QModelIndex& index : selection->selectedIndexes()) {
        if (index.column() == 0 && !index.parent().isValid() && (!first.isValid() || index.row() < first.row()))
            first = index;
    }
    return first;
}

bool RZViewActions::CommitBeforePress(const QPoint& pos, bool keepOnOwnItem,
                                      const std::function<void(QWidget*)>& commit)
{
    if (!editor)
        return true;
    if (!curIndex.isValid()) {
        editor = nullptr;  // a listing took the row and its editor away: nothing to commit
        return true;
    }
    const QModelIndex under = view->indexAt(pos);
    if (keepOnOwnItem && under.isValid() && under.siblingAtColumn(0) == QModelIndex(curIndex))
        return true;

    const QPersistentModelIndex pressed(under);
    const int noticesBefore = noticesShown;
    commit(editor);
    if (noticesShown != noticesBefore)
        return false;  // the user answered a notice since: that press is over
    return pressed.isValid() ? QModelIndex(pressed) == view->indexAt(pos) : !view->indexAt(pos).isValid();
}

void RZViewActions::EndRename(QWidget* closing, QAbstractItemDelegate::EndEditHint hint,
                              const std::function<void()>& close,
                              const std::function<void(const RenameTarget&)>& commit)
{
    // An editor closes once: a later focus-out of the same editor is not a second rename.
    if (!editor || closing != editor)
        return;
    editor = nullptr;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        close();  // Esc: the editor wrote nothing back, and nothing is sent
        return;
    }
    const RenameTarget target{curIndex, oldName};
    if (hint == QAbstractItemDelegate::NoHint && !closing->hasFocus()) {
        // The focus went to another window or with the window's own teardown; sent a turn
        // later, never inside another call's wait (the end's question took the focus).
        close();
        RZGuiWait::AfterWaits(view, [commit, target] { commit(target); });
        return;
    }
    // The notice runs a nested loop in which the rows can be rebuilt and the editor deleted.
    QPointer<QWidget> guard(closing);
    commit(target);
    if (guard)
        close();
}

void RZViewActions::ShowNotice(const QString& text)
{
    ++noticesShown;
    view->setEnabled(false);
    RZFileContolMessageDlg dialog(text, MessageIcon_Notice, nullptr);
    dialog.exec();
    view->setEnabled(true);
}

QStandardItem* RZViewActions::FindById(const QString& id) const
{
    QStandardItemModel* items = Items();
    if (!items || id.isEmpty())
        return nullptr;
    for (int row = 0; row < items->rowCount(); ++row) {
        QStandardItem* cell = items->item(row, 0);
        if (cell && cell->data(kIdRole).toString() == id)
            return cell;
    }
    return nullptr;
}

RZViewActions::Renamed RZViewActions::CommitRename(const RenameTarget& target, const QString& oldType)
{
    Renamed renamed;
    QStandardItemModel* items = Items();
    QStandardItem* item = items && target.index.isValid() ? items->itemFromIndex(target.index) : nullptr;
    if (!item)
        return renamed;
    // The text the editor began with is no new name, whatever its length: only a change is cut.
    const QString typed = item->text();
    if (typed == target.oldName)
        return renamed;

    const QString id = item->data(kIdRole).toString();
    FileInfo record;
    CRZDataMgr::InitInstance()->GetFileInfo(id, record);
    const QString name = RZFileItemOps::CleanName(RZFileItemOps::CutName(typed));
    const bool isDir = record.isDir;
    QPointer<QAbstractItemView> alive(view);
    // A view that goes while the request waits takes its pane with it: the tree is then told
    // straight.
    RZPaneWindow* paneWindow = pane ? pane->GetMainWidget() : nullptr;
    QPointer<RZFolderTree> tree(paneWindow ? paneWindow->FolderTree() : nullptr);
    const RZDiskOps::Outcome outcome =
        RZGuiWait::Run([id, name, isDir] { return RZDiskOps::SendRename(id, name, isDir); });
    if (RZGuiWait::Abandoned())
        return renamed;  // the session ends: nothing of the call is kept
    // What the service did reaches the model, whatever became of the view meanwhile.
    RZDiskOps::ApplyRename(outcome);
    if (!alive) {
        if (outcome.Done() && isDir && tree)
            tree->SlotFolderReName(id, name);
        return renamed;
    }
    // The rows may have been listed anew while the request waited: the item is found by its id.
    item = FindById(id);
    if (!outcome.Done()) {
        if (item)
            item->setText(target.oldName);
        ShowNotice(RZDiskOps::NoticeText(outcome.notice));
        return renamed;
    }
    if (isDir && pane)
        pane->FolderReName(id, name);
    if (!item)
        return renamed;  // no row of it is shown any more: nothing of the view to bring up to date

    renamed.done = true;
    renamed.isDir = isDir;
    renamed.row = item->row();
    renamed.name = name;
    renamed.oldType = oldType;
    QString tip = item->data(Qt::ToolTipRole).toString();
    const QString shownName = RZFileTexts::DisplayName(name);
    tip.replace(target.oldName, shownName, Qt::CaseSensitive);
    item->setText(shownName);
    if (!isDir) {
        renamed.newType = RZFileTexts::DisplayName(RZFileTexts::TypeText(name));
        tip.replace("类型: " + oldType, "类型: " + renamed.newType, Qt::CaseSensitive);
        item->setIcon(pane ? pane->FileIcon(name) : QIcon());
    }
    item->setData(MyTipsString(tip), Qt::ToolTipRole);
    // The status line names a lone selected item: it follows the new name.
    std::set<QString> selected;
    GetSelectedIds(selected);
    if (pane && selected.size() == 1 && selected.count(id))
        pane->SetSelFileInfo(SelectionText(selected, true));
    return renamed;
}

// ---- new folder and delete ----

void RZViewActions::AddFolder()
{
    if (!pane)
        return;
    QSet<QString> shown;
    if (QAbstractItemModel* items = view->model()) {
        for (int row = 0; row < items->rowCount(); ++row)
            shown.insert(items->index(row, 0).data().toString());
    }
    const QString name = RZFileItemOps::FreeFolderName([&shown](const QString& n) { return shown.contains(n); });
    const QString pid = CRZDataMgr::InitInstance()->GetCurrentDirID();
    const QString parentName = RZDiskOps::ParentName(pid);
    QPointer<QAbstractItemView> alive(view);
    const RZDiskOps::Outcome created =
        RZGuiWait::Run([pid, parentName, name] { return RZDiskOps::SendCreateFolder(pid, parentName, name); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    RZDiskOps::ApplyCreateFolder(created);
    if (!created.Done() || !alive || !pane)
        return;
    pane->FolderAdd(created.record.id, created.record.pid);
    pane->AddFileItem(created.record);  // a row only while its folder is still the one shown
}

QString RZViewActions::SelectionText(const std::set<QString>& ids, bool describeOne)
{
    if (ids.size() >= 2)
        return QString("您共选择了%1个文件").arg(ids.size());
    if (ids.empty() || !describeOne)
        return QString();
    FileInfo record;
    if (!CRZDataMgr::InitInstance()->GetFileInfo(*ids.begin(), record))
        return QString();
    const QString name = RZFileTexts::DisplayName(record.name);
    if (record.isDir)
        return QString("文件夹名:%1 ").arg(name);
    return QString("文件名:%1 文件大小:%2 ").arg(name, RZFileTexts::SizeText(record.length));
}
