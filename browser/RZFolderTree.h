#pragma once
// The folder tree on the left of the main window: "我的Rezmo" with every folder of the disk,
// the recycle bin and the hot files. Items carry only a name and an icon; ids live in the two
// indexes below, never in item data.
#include "RZRecords.h"
#include "RZTransferTree.h"

#include <QAbstractItemDelegate>
#include <QIcon>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <map>
#include <unordered_map>
#include <vector>

class QMenu;
class RZPaneWindow;

class RZFolderTree : public QTreeWidget, public RZTransferTree {
    Q_OBJECT

public:
    explicit RZFolderTree(QWidget* parent = nullptr);
    ~RZFolderTree() override;

    void SetMainWidgetPtr(RZPaneWindow* window);
    QObject* TransferTreeObject() override { return this; }
    int LoadAllTreeItems();
    void SigFolderClick(QString id);
    void ClearAll();

    QTreeWidgetItem* GetRootItem() const { return rootItem; }
    QTreeWidgetItem* GetRecycleItem() const { return recycleItem; }
    QTreeWidgetItem* GetHotFilesItem() const { return hotFilesItem; }
    // The item that shows a folder id; null when the tree has none.
    QTreeWidgetItem* ItemOfFolder(const QString& id) const;
    // Highlights the item of the folder the pane shows ("0" the root); none when the tree
    // has no item for it.
    void ShowCurrentFolder(const QString& id);
    // After the tree changed under it: back on the folder the pane shows, unless the bin or
    // the hot files are what is shown.
    void KeepHighlight();
    // The folder id an item stands for: "0" for the root item, "" for the other top items.
    QString FolderOfItem(QTreeWidgetItem* item) const;
    // The record the tree keeps for a folder item; false for the top items.
    bool RecordOfItem(QTreeWidgetItem* item, FileInfo& out) const;

    // The context menu for a press at a viewport position; it stays owned by the tree.
    QMenu* BuildMenu(const QPoint& pos);
    QMenu* GetMenu() const { return menu; }
    void ShowMenu(const QPoint& pos);
    QTreeWidgetItem* FindItemByName(QTreeWidgetItem* parent, QString name);
    void ParseDownDirs(const QString& qsDirID, const QString& qsRealParentPath);

signals:
    void FolderClick(QString id);

public slots:
    void SlotFolderAdd(QString id, QString pid);
    void SlotFoldersDel(std::vector<QString> ids);
    void SlotFolderReName(QString id, QString name);
    void SlotFolderMove(QString id, QString oldPid, QString newPid) override;
    // A moved folder that the service gave a new id: its item leaves under the old id and
    // comes back under the new one, with the folders below it, from the model.
    void SlotFolderNewId(QString oldId, QString newId, QString newPid) override;
    void Slot_MenuFolderAdd();
    void Slot_MenuFolderDel();
    void Slot_MenuFolderReName();
    void Slot_MenuFolderMove();
    void Slot_MenuDownFolder();
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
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
    // The id and record behind clickedItem, copied: dialogs run nested loops in which the item
    // may be rebuilt or destroyed. False for the top items and for no item.
    bool ClickedRecord(FileInfo& out) const;
    void ShowNotice(const QString& text);
    // Sends the typed name of the folder's item, unless it is the text the editor began with,
    // and keeps tree and model in step.
    void FinishRename(const QString& id, const QString& startedWith);

    QIcon folderIcon;
    QIcon hotFilesIcon;
    QIcon recycleIcon;
    RZPaneWindow* mainWindow = nullptr;
    QMenu* menu = nullptr;
    QTreeWidgetItem* rootItem = nullptr;
    QTreeWidgetItem* hotFilesItem = nullptr;
    QTreeWidgetItem* recycleItem = nullptr;
    QTreeWidgetItem* clickedItem = nullptr;
    QPoint pressPos;
    QString oldName;
    QString renamingId;  // the folder whose inline rename is open
    // Looked up once per folder while the tree builds: hashed, not ordered.
    std::unordered_map<QTreeWidgetItem*, FileInfo> itemToFile;
    std::unordered_map<QString, QTreeWidgetItem*> idToItem;
    QPersistentModelIndex menuIndex;  // the row of the last right press, while it lasts
};
