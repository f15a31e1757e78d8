#include "RZFolderTree.h"

RZFolderTree::RZFolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

RZFolderTree::~RZFolderTree() = default;

void RZFolderTree::SetMainWidgetPtr(RZMyMainWindow* window) { mainWindow = window; }
int RZFolderTree::LoadAllTreeItems() { return 1; }
void RZFolderTree::SigFolderClick(QString id) { emit FolderClick(id); }
void RZFolderTree::ClearAll() { FreshAll(); }
QTreeWidgetItem* RZFolderTree::ItemOfFolder(const QString& id) const
{
    auto it = idToItem.find(id);
    return it == idToItem.end() ? nullptr : it->second;
}
QString RZFolderTree::FolderOfItem(QTreeWidgetItem*) const { return QString(); }
void RZFolderTree::SlotFolderAdd(QString, QString) {}
void RZFolderTree::SlotFoldersDel(std::vector<QString>) {}
void RZFolderTree::SlotFolderReName(QString, QString) {}
void RZFolderTree::SlotFolderMove(QString, QString, QString) {}
void RZFolderTree::FreshAll() {}
void RZFolderTree::FreshAllOnly() {}
void RZFolderTree::mousePressEvent(QMouseEvent* event) { QTreeWidget::mousePressEvent(event); }
void RZFolderTree::mouseDoubleClickEvent(QMouseEvent*) {}
void RZFolderTree::contextMenuEvent(QContextMenuEvent* event) { QAbstractScrollArea::contextMenuEvent(event); }
QTreeWidgetItem* RZFolderTree::createItem(const QString&, QTreeWidgetItem*, int, const QIcon&) { return nullptr; }
QTreeWidgetItem* RZFolderTree::ParentItemOf(const QString&) const { return nullptr; }
void RZFolderTree::ForgetSubtree(QTreeWidgetItem*) {}
void RZFolderTree::ClearIndexes() {}
void RZFolderTree::ShowOverlayFor(QTreeWidgetItem*) {}
