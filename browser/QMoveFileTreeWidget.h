#pragma once
// The folder tree of the move-destination dialog: every folder of the disk below "我的Rezmo",
// built from the data model when it is constructed.
#include "RZRecords.h"

#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <map>
#include <set>

class QMoveFileTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit QMoveFileTreeWidget(QWidget* parent = nullptr);

    void LoadAllTreeItems();
    // Builds the tree again without these folders and everything below them: a folder cannot
    // be moved into itself or into one of its own folders.
    void ExcludeFolders(const std::set<QString>& ids);

    QTreeWidgetItem* RootItem() const { return rootItem; }
    // The folder's id for one of its items; empty for the root item and unknown items.
    QString FolderIdOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(const QString& id) const;

private:
    std::map<QTreeWidgetItem*, FileInfo> itemToFile;
    std::map<QString, QTreeWidgetItem*> idToItem;
    QTreeWidgetItem* rootItem = nullptr;
    QIcon folderIcon;
    std::set<QString> excluded;
};
