#pragma once
// The order in which both folder trees (the main one and the move dialog's) place the folders
// of the disk, shared so the two always agree.
#include "RZRecords.h"

#include <QString>
#include <functional>
#include <vector>

class QTreeWidgetItem;

namespace RZFolderPlacement {

// Makes the item of one folder as the last child of parent and may keep the record (it is not
// read again); null leaves the folder, and so everything below it, out.
using CreateItem = std::function<QTreeWidgetItem*(FileInfo&& folder, QTreeWidgetItem* parent)>;

// Places every folder reachable from the root "0" below rootItem. folders are in ascending id
// order with no id twice (as CRZDataMgr::GetFolderRecords gives them). Passes in id order (ids
// compared as text) place a folder once its parent is placed: under a folder come first the
// children whose ids sort after its own, then the others, each group in id order. Folders whose
// parent is missing never appear, loops included.
void PlaceFolders(std::vector<FileInfo> folders, QTreeWidgetItem* rootItem, const CreateItem& create);

}  // namespace RZFolderPlacement
