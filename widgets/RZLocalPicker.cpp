#include "RZLocalPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace RZLocalPicker {

namespace {

// The desktop's open panel picks files only; this one also takes a selected folder when the
// user presses its open button (a double click still opens the folder in the panel).
class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& caption, const QString& start)
        : QFileDialog(parent, caption, start)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
    }

    void accept() override
    {
        const QStringList picked = selectedFiles();
        const bool allThere = !picked.isEmpty() &&
                              std::all_of(picked.begin(), picked.end(), [](const QString& path) {
                                  return QFileInfo::exists(path);
                              });
        if (allThere)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

PickFiles& FilesPicker()
{
    static PickFiles pick;
    return pick;
}
PickFolder& FolderPicker()
{
    static PickFolder pick;
    return pick;
}
}  // namespace

QString StartFolder(const QString& lastUsed)
{
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return lastUsed;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QStringList OpenFiles(QWidget* parent, const QString& caption, const QString& start)
{
    if (FilesPicker())
        return FilesPicker()(parent, caption, start);
    FilesAndFoldersDialog dialog(parent, caption, start);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString ExistingFolder(QWidget* parent, const QString& caption, const QString& start)
{
    if (FolderPicker())
        return FolderPicker()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

void SetPickFiles(PickFiles pick) { FilesPicker() = std::move(pick); }
void SetPickFolder(PickFolder pick) { FolderPicker() = std::move(pick); }

}  // namespace RZLocalPicker
