#pragma once
// The names that new folder and rename in the file views and the folder tree send. The
// changes themselves are RZDiskOps'.
#include <QString>
#include <functional>

class QWidget;

namespace RZFileItemOps {

constexpr int kMaxNameLength = 100;

// "新建文件夹", or "新建文件夹(k)" with the smallest k that isTaken rejects.
QString FreeFolderName(const std::function<bool(const QString&)>& isTaken);

// The edited text cut to its limit. Only a change is cut: the caller first compares the
// typed text with the one the editor began with.
QString CutName(const QString& edited);
// The name without line breaks, as it is sent.
QString CleanName(const QString& name);

// Makes a rename editor (a line edit) take no more than kMaxNameLength characters, so that what
// it shows is what is sent. A name already longer (made elsewhere) shows whole, and left so it
// renames nothing; the user's first edit of it brings the limit down.
void LimitNameEditor(QWidget* editor);

}  // namespace RZFileItemOps
