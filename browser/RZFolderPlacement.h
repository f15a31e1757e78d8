#pragma once
// The order in which both folder trees (the main one and the move dialog's) place the folders
// of the disk, shared so the two always agree.
#include "RZRecords.h"

#include <QString>
#include <functional>
#include <map>

class QTreeWidgetItem;

namespace RZFolderPlacement {

// Makes the item of one folder as the last child of parent; null leaves the folder, and so
// everything below it, out.
using CreateItem = std::function<QTreeWidgetItem*(const FileInfo& folder, QTreeWidgetItem* parent)>;

// Places every folder reachable from the root "0" below rootItem. Passes in id order (ids
// compared as text) place a folder once its parent is placed: under a folder come first the
// children whose ids sort after its own, then the others, each group in id order. Folders whose
// parent is missing never appear, loops included.
void PlaceFolders(const std::map<QString, FileInfo>& folders, QTreeWidgetItem* rootItem, const CreateItem& create);

}  // namespace RZFolderPlacement
