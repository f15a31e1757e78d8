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
// user presses its open button (a double click still opens the folder in the panel). What is
// typed into the name field is read from the field itself: while a path is typed the list
// selects each folder on its way ("/", "/home", ...), so the dialog's own reading of a typed
// path would take or open those. One folder typed is opened, as in any open panel: typing a
// path is how one goes there, and taking it would upload a whole folder nobody picked.
class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& caption, const QString& start)
        : QFileDialog(parent, caption, start)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        // What was done last counts: a click or a key in the list makes it a selection again.
        nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameField)
            connect(nameField, &QLineEdit::textEdited, this, [this] { typed = true; });
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }

    // What the user picked, once the dialog was accepted.
    QStringList Picked() const { return picked; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            typed = false;
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override
    {
        const bool wasTyped = std::exchange(typed, false);
        const QStringList paths = wasTyped ? TypedPaths() : selectedFiles();
        const bool allThere = !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString& path) {
            return QFileInfo::exists(path);
        });
        if (!allThere) {
            QFileDialog::accept();  // says what is missing
            picked = selectedFiles();
            return;
        }
        if (wasTyped && paths.size() == 1 && QFileInfo(paths.first()).isDir()) {
            setDirectory(paths.first());
            nameField->clear();
            return;
        }
        picked = paths;
        QDialog::accept();
    }

private:
    // The field holds one name, or several in quotes as the dialog writes a selection.
    QStringList TypedPaths() const
    {
        const QString text = nameField ? nameField->text().trimmed() : QString();
        QStringList names;
        if (text.startsWith('"')) {
            for (const QString& part : text.split('"', Qt::SkipEmptyParts)) {
                if (!part.trimmed().isEmpty())
                    names << part;
            }
        } else if (!text.isEmpty()) {
            names << text;
        }
        QStringList paths;
        for (QString name : names) {
            if (name == "~" || name.startsWith("~/"))
                name.replace(0, 1, QDir::homePath());
            paths << QDir::cleanPath(directory().absoluteFilePath(name));
        }
        return paths;
    }

    QLineEdit* nameField = nullptr;
    bool typed = false;
    QStringList picked;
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
    return dialog.Picked();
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
