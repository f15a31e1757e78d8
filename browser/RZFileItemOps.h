#pragma once
// The names that new folder and rename in the file views and the folder tree send. The
// changes themselves are RZDiskOps'.
#include <QString>
#include <functional>

namespace RZFileItemOps {

constexpr int kMaxNameLength = 100;

// "新建文件夹", or "新建文件夹(k)" with the smallest k that isTaken rejects.
QString FreeFolderName(const std::function<bool(const QString&)>& isTaken);

// The edited text cut to its limit. Only a change is cut: the caller first compares the
// typed text with the one the editor began with.
QString CutName(const QString& edited);
// The name without line breaks, as it is sent.
QString CleanName(const QString& name);

}  // namespace RZFileItemOps
