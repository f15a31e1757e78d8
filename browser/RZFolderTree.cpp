#include "RZFolderTree.h"

#include "CRZDataMgr.h"
#include "RZFileTexts.h"
#include "QRZWorkingThreadMgr.h"
#include "RZFolderPlacement.h"
#include "RZGuiWait.h"
#include "RZHotFilePageWidget.h"
#include "RZBrowserKeys.h"
#include "RZBusyOverlay.h"
#include "RZLook.h"
#include "RZPaneWindow.h"
#include "RZHoverSizedDelegate.h"
#include "RZScrollBarStyle.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// A press this far left of an item's rectangle lies on its branch indicator.
constexpr int kBranchLeft = 15;
constexpr int kBranchRight = 2;

const char* const kTreeStyle = RZLook::Items::FolderTree;

QIcon NormalIcon(const char* path)
{
    QIcon icon;
    // From the file, so that a double-size "@2x" image beside it serves a screen of ratio 2.
    icon.addFile(QString::fromUtf8(path), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

}  // namespace

RZFolderTree::RZFolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setObjectName("RZFolderTree");
    resize(507, 371);
    setMinimumSize(507, 0);
    setColumnCount(1);
    setHeaderHidden(true);
    headerItem()->setText(0, "..");
    headerItem()->setBackground(0, QBrush(QColor(2, 6, 7)));
    clickedItem = nullptr;

    QFont treeFont("宋体", 13);
    treeFont.setWeight(QFont::Normal);
    treeFont.setItalic(false);
    setFont(treeFont);
    setColumnWidth(0, 100);

    setStyleSheet(QLatin1String(kTreeStyle) + QLatin1String(RZLook::Items::SelectedItemStyle));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new RZHoverSizedDelegate(this));
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    ApplySharedScrollBarStyle(this);

    folderIcon = NormalIcon(RZLook::Items::FolderIcon);
    hotFilesIcon = NormalIcon(RZLook::Items::HotFilesIcon);
    recycleIcon = NormalIcon(RZLook::Items::RecycleIcon);

    setAlternatingRowColors(false);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(20, 20));
    // Moved folders arrive from the move workers through the dispatcher.
    QRZWorkingThreadMgr::InitStatnce()->SetFolderTreePtr(this);
}

RZFolderTree::~RZFolderTree() { delete menu; }

void RZFolderTree::SetMainWidgetPtr(RZPaneWindow* window) { mainWindow = window; }

QTreeWidgetItem* RZFolderTree::createItem(const QString& name, QTreeWidgetItem* parent, int position,
                                          const QIcon& icon)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, RZFileTexts::DisplayName(name));
    item->setIcon(0, icon);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent)
        parent->insertChild(position, item);
    else
        insertTopLevelItem(position, item);
    return item;
}

int RZFolderTree::LoadAllTreeItems()
{
    // The root's subtree is built detached and inserted once: one model insertion, not one
    // per folder.
    rootItem = createItem(RZKeys::RootName, nullptr, 0, folderIcon);
    takeTopLevelItem(0);
    rootItem->setIcon(0, NormalIcon(RZLook::App::TreeLogo));

    std::vector<FileInfo> folders;
    CRZDataMgr::InitInstance()->GetFolderRecords(folders);
    itemToFile.reserve(folders.size());
    idToItem.reserve(folders.size());
    RZFolderPlacement::PlaceFolders(std::move(folders), rootItem, [this](FileInfo&& record, QTreeWidgetItem* parent) {
        QTreeWidgetItem* item = createItem(record.name, parent, parent->childCount(), folderIcon);
        idToItem.insert_or_assign(record.id, item);
        itemToFile.insert_or_assign(item, std::move(record));
        return item;
    });

    insertTopLevelItem(0, rootItem);
    recycleItem = createItem(RZKeys::Recycle, nullptr, 1, recycleIcon);
    hotFilesItem = createItem(RZKeys::HotFiles, nullptr, 2, hotFilesIcon);
    rootItem->setExpanded(true);
    return 1;
}

void RZFolderTree::SigFolderClick(QString id) { emit FolderClick(id); }

void RZFolderTree::ClearIndexes()
{
    itemToFile.clear();
    idToItem.clear();
}

void RZFolderTree::ClearAll()
{
    CRZDataMgr::InitInstance()->SetCurrentDirID(RZKeys::RootId);
    FreshAll();
}

void RZFolderTree::FreshAll()
{
    ClearIndexes();
    clickedItem = nullptr;
    clear();
    LoadAllTreeItems();
    emit FolderClick(CRZDataMgr::InitInstance()->GetCurrentDirID());
    RZBusyOverlay::CloseHandedOver();
}

void RZFolderTree::FreshAllOnly()
{
    // Asked for while another call waits (a queued signal): once, after it.
    if (RZGuiWait::Waiting())
        return RZGuiWait::WhenFree(this, "reload", [this] { FreshAllOnly(); });
    // A follow-up of a call whose service stopped answering: the tree stays as it is.
    if (RZGuiWait::ActionCut())
        return;
    // Fresh maps replace the held ones only when the whole disk was listed; otherwise the tree
    // shows the disk as it was, and the window says the reload failed.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // The tree and its indexes stay as they are while the window waits on the walk.
    CRZDataMgr::FetchedDisk fetched;
    RZGuiWait::Run([&fetched] { CRZDataMgr::FetchServerDisk(fetched); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    ClearIndexes();
    model->PutServerDisk(fetched);
    FileInfo current;
    if (!model->GetFileInfo(model->GetCurrentDirID(), current))
        model->SetCurrentDirID(RZKeys::RootId);
    clickedItem = nullptr;
    clear();
    LoadAllTreeItems();
    // A listing cut at the depth bound still succeeds, so the outcome decides, not the result.
    if (mainWindow)
        mainWindow->ReportTreeLoad();
}

QTreeWidgetItem* RZFolderTree::ItemOfFolder(const QString& id) const
{
    auto it = idToItem.find(id);
    return it == idToItem.end() ? nullptr : it->second;
}

void RZFolderTree::ShowCurrentFolder(const QString& id)
{
    QTreeWidgetItem* item = id == QLatin1String(RZKeys::RootId) ? rootItem : ItemOfFolder(id);
    if (!item) {
        clearSelection();
        return;
    }
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item);
}

void RZFolderTree::KeepHighlight()
{
    QTreeWidgetItem* shown = currentItem();
    if (shown && (shown == recycleItem || shown == hotFilesItem) && shown->isSelected())
        return;
    ShowCurrentFolder(CRZDataMgr::InitInstance()->GetCurrentDirID());
}

QString RZFolderTree::FolderOfItem(QTreeWidgetItem* item) const
{
    if (item && item == rootItem)
        return RZKeys::RootId;
    auto it = itemToFile.find(item);
    return it == itemToFile.end() ? QString() : it->second.id;
}

QTreeWidgetItem* RZFolderTree::ParentItemOf(const QString& pid) const
{
    return pid == QLatin1String(RZKeys::RootId) ? rootItem : ItemOfFolder(pid);
}

void RZFolderTree::ForgetSubtree(QTreeWidgetItem* item)
{
    std::vector<QTreeWidgetItem*> stack{item};
    while (!stack.empty()) {
        QTreeWidgetItem* current = stack.back();
        stack.pop_back();
        auto found = itemToFile.find(current);
        if (found != itemToFile.end()) {
            idToItem.erase(found->second.id);
            itemToFile.erase(found);
        }
        if (current == clickedItem)
            clickedItem = nullptr;
        for (int i = 0; i < current->childCount(); ++i)
            stack.push_back(current->child(i));
    }
}

void RZFolderTree::SlotFolderAdd(QString id, QString pid)
{
    FileInfo record;
    // A tree built from a load that landed meanwhile may show it already.
    if (ItemOfFolder(id) || !CRZDataMgr::InitInstance()->GetFileInfo(id, record))
        return;
    QTreeWidgetItem* parentItem = ParentItemOf(pid);
    if (!parentItem)
        return;
    const QString name = record.name.mid(record.name.lastIndexOf(QLatin1Char('/')) + 1);
    QTreeWidgetItem* item = createItem(name, parentItem, parentItem->childCount(), folderIcon);
    itemToFile[item] = record;
    idToItem[id] = item;
}

void RZFolderTree::SlotFoldersDel(std::vector<QString> ids)
{
    for (const QString& id : ids) {
        QTreeWidgetItem* item = ItemOfFolder(id);
        if (!item)
            continue;
        if (!ParentItemOf(itemToFile[item].pid))
            continue;
        ForgetSubtree(item);
        delete item;
    }
    KeepHighlight();
}

void RZFolderTree::SlotFolderReName(QString id, QString name)
{
    QTreeWidgetItem* item = ItemOfFolder(id);
    if (!item)
        return;
    item->setText(0, RZFileTexts::DisplayName(name));
    itemToFile[item].name = name;
}

void RZFolderTree::SlotFolderMove(QString id, QString oldPid, QString newPid)
{
    QTreeWidgetItem* item = ItemOfFolder(id);
    if (!item)
        return;
    QTreeWidgetItem* oldParent = ParentItemOf(oldPid);
    QTreeWidgetItem* newParent = ParentItemOf(newPid);
    // A folder moved below itself would cut its subtree off the root: leave it where it is.
    for (QTreeWidgetItem* up = newParent; up; up = up->parent()) {
        if (up == item)
            return;
    }
    // The record follows the item: a move the tree does not make leaves both as they were.
    if (!oldParent || item->parent() != oldParent)
        return;
    oldParent->removeChild(item);
    if (newParent) {
        newParent->addChild(item);
        itemToFile[item].pid = newPid;
    } else {
        // Its new parent is not shown: the folder leaves the tree with its subtree.
        ForgetSubtree(item);
        delete item;
    }
    KeepHighlight();
}

void RZFolderTree::SlotFolderNewId(QString oldId, QString newId, QString newPid)
{
    if (QTreeWidgetItem* item = ItemOfFolder(oldId)) {
        ForgetSubtree(item);
        delete item;
    }
    if (ItemOfFolder(newId))
        return;  // a rebuild since the move already shows it
    SlotFolderAdd(newId, newPid);
    std::vector<FileInfo> below;
    CRZDataMgr::InitInstance()->GetSubtreeRecords(newId, below);
    for (const FileInfo& record : below) {
        if (record.isDir)
            SlotFolderAdd(record.id, record.pid);
    }
}

void RZFolderTree::ShowOverlay()
{
    if (!mainWindow)
        return;
    RZBusyOverlay(mainWindow, QWaitMessageWidget::kWaitText).HandOver();  // the pane closes it
}

void RZFolderTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    clearFocus();
    const QPoint pos = event->position().toPoint();

    // Any press ends an open rename; found by its folder, wherever the tree has scrolled since.
    QTreeWidgetItem* renamed = renamingId.isEmpty() ? nullptr : ItemOfFolder(renamingId);
    if (QWidget* editor = renamed ? indexWidget(indexFromItem(renamed, 0)) : nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }

    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::LeftButton && item) {
        clickedItem = item;
        pressPos = pos;
        const int left = visualItemRect(item).left();
        const bool onBranch = pos.x() > left - kBranchLeft && pos.x() < left - kBranchRight;
        if (!onBranch)
            item->setExpanded(true);

        auto folder = itemToFile.find(item);
        if (folder != itemToFile.end()) {
            emit FolderClick(folder->second.id);
        } else if (item == rootItem) {
            emit FolderClick(RZKeys::RootId);
        } else if (item == hotFilesItem || item == recycleItem) {
            const QString key = item->text(0);
            const bool hotFiles = item == hotFilesItem;
            ShowOverlay();
            if (hotFiles && mainWindow) {
                RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
                pager->setParent(mainWindow);
                pager->ShowWidget();
                pager->ShowMessage(QString());
            }
            emit FolderClick(key);
        }
    } else if (event->button() == Qt::RightButton && item) {
        pressPos = pos;
        ShowMenu(pos);  // runs modally; the tree may be rebuilt before it returns
        // The right press marked the item it was on; a rename chosen there keeps it marked,
        // since moving the current item would close its editor.
        if (state() != QAbstractItemView::EditingState)
            KeepHighlight();
    }
    clearFocus();
    pressPos = pos;
}

void RZFolderTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item)
        return;
    auto folder = itemToFile.find(item);
    if (folder != itemToFile.end())
        emit FolderClick(folder->second.id);
    else if (item == rootItem)
        emit FolderClick(RZKeys::RootId);
}

void RZFolderTree::contextMenuEvent(QContextMenuEvent* event) { QAbstractScrollArea::contextMenuEvent(event); }
