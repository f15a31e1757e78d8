#include "IconListing.h"

#include "ListingFill.h"
#include "RZFileView.h"
#include "RZListView.h"

#include <QListView>
#include <QStandardItemModel>

namespace listing {

namespace {

// The pane's icon view shows its cells so; the bare view is set up the same way, so the two
// differ only in what fills them.
const QSize kIconSize(32, 32);
const QSize kGridSize(80, 80);

std::vector<FileInfo> FolderOfFiles(int count)
{
    std::vector<FileInfo> records;
    records.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i)
        records.push_back(FileRecord(i));
    return records;
}

}  // namespace

double ClientIcons(int count)
{
    std::vector<FileInfo> records = FolderOfFiles(count);
    records.push_back(FolderRecord(0, QStringLiteral("0")));
    Seed(records);
    RZFileView pane;
    // The pane shows the root as icons first, as after a switch to the icon view; then it
    // lists the folder.
    pane.SlotFolderClick("0");
    pane.ChangeShowType(ViewShow_Icons);
    RZListView* view = pane.GetIconView();
    const double seconds = TimedUntilPainted(pane, *view, [&] { pane.LoadFiles(kListedFolder); });
    return view->model()->rowCount() == count ? seconds : -1;
}

double BareIcons(int count)
{
    const std::vector<FileInfo> records = FolderOfFiles(count);
    Seed(records);  // the same records in memory as the client holds
    QStandardItemModel model;
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setUniformItemSizes(true);
    view.setIconSize(kIconSize);
    view.setGridSize(kGridSize);
    view.setModel(&model);
    const QIcon icon(":/RezmoDesk/image/fileicon/page_white.png");
    const double seconds = TimedUntilPainted(view, view, [&] {
        for (const FileInfo& info : records)
            model.appendRow(new QStandardItem(icon, info.name));
    });
    return model.rowCount() == count ? seconds : -1;
}

}  // namespace listing
