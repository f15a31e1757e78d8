/*
 * Lists the folders of the own disk as a tree under a single root item, for the move dialog.
 * LoadAllTreeItems rebuilds everything from the CRZDataMgr folder records through
 * RZFolderPlacement. It keeps two maps, item to record and id to item, and skips ids in the
 * excluded set. ExcludeFolders replaces that set and reloads. FolderIdOf and ItemOf answer from
 * the maps.
 */
#include "QMoveFileTreeWidget.h"

#include "CRZDataMgr.h"
#include "RZBrowserKeys.h"
#include "RZFolderPlacement.h"
#include "RZFileTexts.h"
#include "RZHoverSizedDelegate.h"
#include "RZLook.h"
#include "RZScrollBarStyle.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace {

const char* const kTreeStyle = RZLook::Items::MoveTree;

}  // namespace

QMoveFileTreeWidget::QMoveFileTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setStyleSheet(kTreeStyle);
    verticalScrollBar()->setAttribute(Qt::WA_TranslucentBackground);
    ApplySharedScrollBarStyle(this);
    setItemDelegate(new RZHoverSizedDelegate(this));
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHeaderLabel(QStringLiteral("文件夹"));
    folderIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    LoadAllTreeItems();
}

void QMoveFileTreeWidget::LoadAllTreeItems()
{
    // clear() deletes the old items, so both maps are emptied with it; otherwise they would hold
    // deleted pointers.
    clear();
    itemToFile.clear();
    idToItem.clear();
    // The editable flag is set, but the constructor sets NoEditTriggers, so no user gesture starts
    // editing.
    auto makeItem = [this](const QString& name, QTreeWidgetItem* parent) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, RZFileTexts::DisplayName(name));
        item->setIcon(0, folderIcon);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
        return item;
    };
    // The root goes into neither map, so FolderIdOf(root) is empty and ItemOf never returns it.
    rootItem = makeItem(QString::fromUtf8(RZKeys::RootName), nullptr);

    std::vector<FileInfo> folders;
    CRZDataMgr::InitInstance()->GetFolderRecords(folders);
    RZFolderPlacement::PlaceFolders(std::move(folders), rootItem,
                                    [&](FileInfo&& record, QTreeWidgetItem* parent) -> QTreeWidgetItem* {
                                        // An excluded id gets no item and no map entry, and
                                        // RZFolderPlacement receives a null parent for it.
                                        if (excluded.count(record.id))
                                            return nullptr;
                                        QTreeWidgetItem* item = makeItem(record.name, parent);
                                        // If two records share an id, the later item replaces the
                                        // earlier one here, while both stay in itemToFile.
                                        idToItem[record.id] = item;
                                        itemToFile[item] = std::move(record);
                                        return item;
                                    });
    rootItem->setExpanded(true);
}

// The new set replaces the old one rather than adding to it, and the whole tree is rebuilt.
void QMoveFileTreeWidget::ExcludeFolders(const std::set<QString>& ids)
{
    excluded = ids;
    LoadAllTreeItems();
}

// Empty for the root, or for any item not built from a record.
QString QMoveFileTreeWidget::FolderIdOf(QTreeWidgetItem* item) const
{
    auto it = itemToFile.find(item);
    return it == itemToFile.end() ? QString() : it->second.id;
}

// Null for an unknown or excluded id.
QTreeWidgetItem* QMoveFileTreeWidget::ItemOf(const QString& id) const
{
    auto it = idToItem.find(id);
    return it == idToItem.end() ? nullptr : it->second;
}
