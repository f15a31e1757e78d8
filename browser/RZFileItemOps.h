#pragma once
// The remote side of new folder, rename and delete in the file views: the request, then the
// data model. Both file views share it; they keep their own rows and messages.
#include "RZRecords.h"

#include <QString>
#include <functional>
#include <vector>

namespace RZFileItemOps {

constexpr int kMaxNameLength = 100;

// "新建文件夹", or "新建文件夹(k)" with the smallest k that isTaken rejects.
QString FreeFolderName(const std::function<bool(const QString&)>& isTaken);

// Creates a folder in the current folder; on success the record is in the model and in out.
int CreateFolder(const QString& name, FileInfo& out);
// The same below the folder pid, whose name the request also carries. An answer without the
// new id is no usable answer: nothing is added.
int CreateFolderIn(const QString& pid, const QString& parentName, const QString& name, FileInfo& out);

// The edited text cut to its limit; the caller compares it with the old name before Clean.
QString CutName(const QString& edited);
// The name without line breaks, as it is sent.
QString CleanName(const QString& name);

// Renames an item on the service and, when that succeeds, in the model.
int Rename(const QString& id, const QString& newName, bool isDir);

struct DeleteResult {
    QString lastParent;                 // the folder to list again
    std::vector<QString> deletedIds;    // the items the service moved to the recycle bin
    std::vector<QString> failedIds;
};
// Moves the items to the recycle bin one by one; failed items stay in the model.
DeleteResult DeleteItems(const std::vector<QString>& ids);

}  // namespace RZFileItemOps
