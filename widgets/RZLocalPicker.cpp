#include "RZLocalPicker.h"

#include "RZPickerTexts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace RZLocalPicker {

namespace {

// The desktop's open panel picks files only; this one also takes a selected folder when the
// user presses its open button (a double click still opens the folder in the panel). What is
// typed into the name field is read from the field itself: while a path is typed the list
// selects each folder on its way ("/", "/home", ...), and those stay selected after the panel
// moved on, so neither the dialog's own reading of a typed path nor its selection can be
// trusted. A folder is taken only when it is selected in the list the panel shows; a typed one
// is opened, as in any open panel: typing a path is how one goes there, and taking it would
// upload a whole folder nobody picked.
class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& caption, const QString& start)
        : QFileDialog(parent, caption, start)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        RZPickerTexts::Apply(*this);
        list = findChild<QListView*>(QStringLiteral("listView"));
        // What was done last counts: a click or a key in the list makes it a selection again.
        nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameField) {
            connect(nameField, &QLineEdit::textEdited, this, [this] { typed = true; });
            // An empty field reads as the folder shown, which the dialog then selects as a row
            // of its parent; with the field emptied nothing is chosen, also not what the typing
            // selected. Connected after the dialog's own reading, so it comes last.
            connect(nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (text.isEmpty())
                    ClearSelection();
            });
        }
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
        const QStringList chosen = wasTyped ? TypedPaths() : ListedSelection();
        QStringList there;
        QStringList missing;
        for (const QString& path : chosen)
            (QFileInfo::exists(path) ? there : missing) << path;
        if (!missing.isEmpty())
            SayNotFound(missing);
        if (wasTyped) {
            const auto folder = std::find_if(there.begin(), there.end(), [](const QString& path) {
                return QFileInfo(path).isDir();
            });
            if (folder != there.end()) {
                OpenFolder(*folder);
                return;
            }
        }
        // Nothing chosen, or nothing of it there: the panel stays as it is.
        if (there.isEmpty())
            return;
        picked = there;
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

    // The selected entries of the folder shown; a selection left in another folder is none.
    QStringList ListedSelection() const
    {
        QStringList paths;
        if (!list)
            return paths;
        for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
            if (row.parent() == list->rootIndex())
                paths << row.data(QFileSystemModel::FilePathRole).toString();
        }
        return paths;
    }

    void ClearSelection()
    {
        if (list)
            list->selectionModel()->clear();
    }

    // Shows the folder with nothing chosen in it, so the open button is off until something is.
    // The name field's suggestions for the typed path go too: Return reached the dialog through
    // them, and left open they would take the next click in the list for themselves.
    void OpenFolder(const QString& path)
    {
        setDirectory(path);
        if (nameField) {
            nameField->clear();
            if (QCompleter* suggestions = nameField->completer(); suggestions && suggestions->popup())
                suggestions->popup()->hide();
        }
        ClearSelection();
    }

    // In the dialog's own words for a name it cannot find, naming each one.
    void SayNotFound(const QStringList& paths)
    {
        QStringList names;
        for (const QString& path : paths)
            names << QFileInfo(path).fileName();
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                                 .arg(names.join(QLatin1Char('\n'))));
    }

    QListView* list = nullptr;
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
    // The desktop's own panel where it has one; else Qt's, in the client's language as the
    // upload picker is (the texts apply only to Qt's panel).
    QFileDialog dialog(parent, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    RZPickerTexts::Apply(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void SetPickFiles(PickFiles pick) { FilesPicker() = std::move(pick); }
void SetPickFolder(PickFolder pick) { FolderPicker() = std::move(pick); }

}  // namespace RZLocalPicker
