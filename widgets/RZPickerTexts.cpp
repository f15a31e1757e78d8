/*
 * A proxy model placed between a QFileDialog and its file model rewrites the display texts of the
 * detail columns: sizes and modification times go through the default QLocale, and folders get the
 * client's own type text, while names and every other role pass through unchanged. Apply installs
 * the proxy, owned by the dialog, and then hooks the dialog's tree view so that its size, type and
 * time columns refit whenever a folder loads or rows arrive. If the dialog has no child tree view
 * named "treeView" or no QFileSystemModel, the columns keep their widths.
 */
#include "RZPickerTexts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace RZPickerTexts {

namespace {

// The file model's detail columns.
enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, TimeColumn = 3 };

const char kFolderType[] = "文件夹";

class ClientTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Sort keys, icons and names come straight from the file model; only the shown detail
        // texts change.
        if (role != Qt::DisplayRole || index.column() == NameColumn)
            return QIdentityProxyModel::data(index, role);
        // Any other source has no isDir, size or lastModified to read, so its own text stands.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return QIdentityProxyModel::data(index, role);
        // The file model's queries take its own index, not the proxy's.
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case SizeColumn:
            // Folders show no size, and files show a locale-formatted size such as "1.50 KiB" for
            // 1536 bytes.
            return folder ? QString() : QLocale().formattedDataSize(files->size(source));
        case TypeColumn:
            return folder ? QString::fromUtf8(kFolderType) : QIdentityProxyModel::data(index, role);
        case TimeColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Each time a folder has been read, its columns widen to what they show; the name column
// keeps what the user gave it.
void FitColumns(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!details || !files)
        return;
    auto fit = [details] {
        for (int column : {SizeColumn, TypeColumn, TimeColumn}) {
            // Fitting only ever widens a column: one at 120 whose contents need 90 stays at 120.
            const int had = details->columnWidth(column);
            details->resizeColumnToContents(column);
            if (details->columnWidth(column) < had)
                details->setColumnWidth(column, had);
        }
    };
    QObject::connect(files, &QFileSystemModel::directoryLoaded, details, fit);
    // The view's model is now the proxy, so rows that appear without a finished folder read still
    // refit.
    QObject::connect(details->model(), &QAbstractItemModel::rowsInserted, details, fit);
}

}  // namespace

void Apply(QFileDialog& dialog)
{
    // This must come before FitColumns, so the view model it connects to is already this proxy.
    dialog.setProxyModel(new ClientTexts(&dialog));
    FitColumns(dialog);
}

}  // namespace RZPickerTexts
