#include "RZLocalPicker.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace RZLocalPicker {

namespace {

// The desktop's open panel picks files only; this one also takes a selected folder when the
// user presses its open button (a double click still opens the folder in the panel). A folder
// typed into the name field is opened instead, as in any open panel: typing a path is how one
// goes there, and taking it would upload a whole folder nobody picked.
class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& caption, const QString& start)
        : QFileDialog(parent, caption, start)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        // What was typed last counts: a click or a key in the list makes it a selection again
        // (typing itself moves the list's selection, so that cannot tell them apart).
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textEdited, this, [this] { typed = true; });
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            typed = false;
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override
    {
        if (std::exchange(typed, false)) {
            if (OpenTypedFolder())
                return;
            QFileDialog::accept();  // takes the files typed
            return;
        }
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

private:
    // Read from the field itself: while a path is typed the list selects each folder on its way,
    // and the dialog's own reading would open the first of them.
    bool OpenTypedFolder()
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || name->text().isEmpty())
            return false;
        const QFileInfo folder(directory().absoluteFilePath(name->text()));
        if (!folder.isDir())
            return false;
        setDirectory(folder.absoluteFilePath());
        name->clear();
        return true;
    }

    bool typed = false;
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
