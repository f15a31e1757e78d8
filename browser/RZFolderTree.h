#pragma once
// The folder tree on the left of the main window: "我的Rezmo" with every folder of the disk,
// the recycle bin and the hot files. Items carry only a name and an icon; ids live in the two
// indexes below, never in item data.
#include "RZRecords.h"

#include <QAbstractItemDelegate>
#include <QIcon>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <map>
#include <unordered_map>
#include <vector>

class QMenu;
class RZMyMainWindow;

class RZFolderTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit RZFolderTree(QWidget* parent = nullptr);
    ~RZFolderTree() override;

    void SetMainWidgetPtr(RZMyMainWindow* window);
    int LoadAllTreeItems();
    void SigFolderClick(QString id);
    void ClearAll();

    QTreeWidgetItem* GetRootItem() const { return rootItem; }
    QTreeWidgetItem* GetRecycleItem() const { return recycleItem; }
    QTreeWidgetItem* GetHotFilesItem() const { return hotFilesItem; }
    // The item that shows a folder id; null when the tree has none.
    QTreeWidgetItem* ItemOfFolder(const QString& id) const;
    // The folder id an item stands for: "0" for the root item, "" for the other top items.
    QString FolderOfItem(QTreeWidgetItem* item) const;

signals:
    void FolderClick(QString id);

public slots:
    void SlotFolderAdd(QString id, QString pid);
    void SlotFoldersDel(std::vector<QString> ids);
    void SlotFolderReName(QString id, QString name);
    void SlotFolderMove(QString id, QString oldPid, QString newPid);
    void FreshAll();
    void FreshAllOnly();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* createItem(const QString& name, QTreeWidgetItem* parent, int position,
                                const QIcon& icon);
    QTreeWidgetItem* ParentItemOf(const QString& pid) const;
    void ForgetSubtree(QTreeWidgetItem* item);
    void ClearIndexes();
    void ShowOverlay();

    QIcon folderIcon;
    QIcon hotFilesIcon;
    QIcon recycleIcon;
    RZMyMainWindow* mainWindow = nullptr;
    QMenu* menu = nullptr;
    QTreeWidgetItem* rootItem = nullptr;
    QTreeWidgetItem* hotFilesItem = nullptr;
    QTreeWidgetItem* recycleItem = nullptr;
    QTreeWidgetItem* clickedItem = nullptr;
    QPoint pressPos;
    QString oldName;
    // Looked up once per folder while the tree builds: hashed, not ordered.
    std::unordered_map<QTreeWidgetItem*, FileInfo> itemToFile;
    std::unordered_map<QString, QTreeWidgetItem*> idToItem;
    QModelIndex menuIndex;
};
