#pragma once
// A remote folder recreated below a local folder with its downloads queued: the one walk behind
// the file pane's and the folder tree's folder downloads.
#include "RZRecords.h"
#include "RZTaskRecords.h"

#include <QString>
#include <vector>

class QWidget;

namespace RZFolderDownload {

// What becomes of a file that already waits in the download queue.
enum class Queued { Skip, Again };

// Creates the local folder for a remote folder of this name below parentDir (an existing one
// is used) and returns its path; empty, creating nothing, when the name is no plain single
// component that stays inside parentDir.
QString MakeLocalFolder(const QString& parentDir, const QString& name);

// Recreates the sub-folders of dirId below localDir and adds the downloads of its files to
// batch, depth first in the server's order. A folder met twice (a loop in the server data) is
// entered once; unsafe names are left out.
void CollectContents(const QString& dirId, const QString& localDir, Queued queued, std::vector<_ActionInfo>& batch);

// The same, queued as one batch; a comparison of local files shows over window.
void QueueContents(const QString& dirId, const QString& localDir, Queued queued, QWidget* window);

}  // namespace RZFolderDownload
