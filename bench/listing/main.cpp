// rz-bench-listing: fills of the file pane and the folder tree, against bare Qt fills.
//   rows client|bare N   N files in one folder: the pane's row view, or a bare
//                        QStandardItemModel + QTreeView with the same four columns
//   icons client|bare N  the same folder in the pane's icon view, or a bare
//                        QStandardItemModel + QListView in icon mode
//   tree client|bare N   N folders: the folder tree's build, or a bare QTreeWidget
//   queue client|bare DIR  the local folder DIR queued for upload through the pane's intake
//                        (tasks and their rows), or a bare QDirIterator walk into a list
//   uploads client|bare DIR  the files of DIR uploaded through the queue and its workers, or a
//                        bare loop of the same requests (see UploadQueue.h)
//   uploadsshown client|bare DIR  the same with the task panel shown
//   tasks client|bare N  the upload list filled with N queued tasks, or a bare
//                        QStandardItemModel + QTreeView with the same four columns
//   taskrefresh client|bare N  one refresh of that list with nothing changed (it must change
//                        nothing in the view), or a bare copy of the map and look at every row
// Each fill is timed up to and including the first paint of the list it fills. The pane shows
// its rows already (the root's, as after sign-in); what is timed is its listing of a folder,
// not the rebuild of its tool bar that a folder click also does.
#include "BenchSupport.h"
#include "IconListing.h"
#include "ListingFill.h"
#include "UploadQueue.h"
#include "TaskListFill.h"
#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZTreeView.h"
#include "RZUploadIntake.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <map>

using namespace listing;

namespace {

const char kUsage[] = "rz-bench-listing rows|icons|tree|tasks|taskrefresh client|bare N | queue|uploads|uploadsshown client|bare DIR";
const int kFanOut = 100;  // folders: N/100 below the root, the rest below those

std::vector<FileInfo> Folders(int count)
{
    std::vector<FileInfo> folders;
    const int top = std::max(1, count / kFanOut);
    for (int i = 0; i < count; ++i)
        folders.push_back(FolderRecord(i, i < top ? QStringLiteral("0") : QString::number((i - top) % top + 1)));
    return folders;
}

double ClientRows(int count)
{
    std::vector<FileInfo> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        records.push_back(FileRecord(i));
    records.push_back(FolderRecord(0, QStringLiteral("0")));
    Seed(records);
    RZFileView pane;
    // The pane shows the root's rows first, as after sign-in; then it lists the folder.
    pane.SlotFolderClick("0");
    const double seconds =
        TimedUntilPainted(pane, *pane.GetRowView(), [&] { pane.LoadSynFileList(kListedFolder); });
    return pane.GetRowView()->model()->rowCount() == count ? seconds : -1;
}

double BareRows(int count)
{
    std::vector<FileInfo> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        records.push_back(FileRecord(i));
    Seed(records);  // the same records in memory as the client holds
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({"文件名", "大小", "格式", "时间"});
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    const QIcon icon(":/RezmoDesk/image/fileicon/page_white.png");
    const QLocale locale;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const double seconds = TimedUntilPainted(view, view, [&] {
        for (const FileInfo& info : records) {
            const QDateTime when = QDateTime::fromSecsSinceEpoch(info.ltime.toLongLong(), zone);
            model.appendRow({new QStandardItem(icon, info.name),
                             new QStandardItem(QString::number(info.length.toDouble() / 1024, 'f', 2) + "K"),
                             new QStandardItem(info.name.section('.', -1)),
                             new QStandardItem(locale.toString(when, QLocale::ShortFormat))});
        }
    });
    return model.rowCount() == count ? seconds : -1;
}

double ClientTree(int count)
{
    Seed(Folders(count));
    RZFolderTree tree;
    const double seconds = TimedUntilPainted(tree, tree, [&] { tree.LoadAllTreeItems(); });
    return tree.ItemOfFolder(QString::number(count)) ? seconds : -1;
}

double BareTree(int count)
{
    const std::vector<FileInfo> folders = Folders(count);
    Seed(folders);  // the same records in memory as the client holds
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    const QIcon icon(":/RezmoDesk/image/folder_yellow.png");
    int built = 0;
    const double seconds = TimedUntilPainted(tree, tree, [&] {
        std::map<QString, QTreeWidgetItem*> items;
        auto* root = new QTreeWidgetItem(QStringList{"我的Rezmo"});
        items[QStringLiteral("0")] = root;
        for (const FileInfo& folder : folders) {
            auto* item = new QTreeWidgetItem(items.at(folder.pid), QStringList{folder.name});
            item->setIcon(0, icon);
            items[folder.id] = item;
        }
        tree.addTopLevelItem(root);
        root->setExpanded(true);
        built = int(items.size()) - 1;
    });
    return built == count ? seconds : -1;
}

// Returns the seconds, and the number of files queued (or listed) in `files`.
double ClientQueue(const QString& dir, int& files)
{
    RZUploadIntake intake;
    QEventLoop loop;
    QObject::connect(&intake, &RZUploadIntake::SigIdle, &loop, &QEventLoop::quit);
    RZUploadRoot root;
    root.localPath = dir;
    root.isDir = true;
    root.serviceName = QFileInfo(dir).fileName();
    const double seconds = bench::Seconds([&] {
        intake.Add({root}, RZUploadIntake::Picked, QStringLiteral("0"), QString());
        if (intake.IsBusy())
            loop.exec();
    });
    files = CRZTaskQueMgr::InitInstance()->UpLoadTaskCount();
    return seconds;
}

double BareQueue(const QString& dir, int& files)
{
    struct Entry {
        QString path;
        qint64 size = 0;
        bool isDir = false;
    };
    std::vector<Entry> entries;
    const double seconds = bench::Seconds([&] {
        QDirIterator walk(dir, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QFileInfo info = walk.fileInfo();
            entries.push_back({info.filePath(), info.size(), info.isDir()});
        }
    });
    files = int(entries.size()) + 1;  // with the folder itself, as the queue counts it
    return seconds;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RegisterRecordMetaTypes();
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || (args[1] != "client" && args[1] != "bare"))
        return bench::Usage(kUsage);
    const bool client = args[1] == "client";
    if (args[0] == "queue") {
        int files = 0;
        const double seconds = client ? ClientQueue(args[2], files) : BareQueue(args[2], files);
        std::fprintf(stderr, "entries: %d\n", files);
        bench::Report(seconds);
        return files > 1 ? 0 : 1;
    }
    if (args[0] == "uploads" || args[0] == "uploadsshown") {
        const Panel panel = args[0] == "uploads" ? Panel::Hidden : Panel::Shown;
        int files = 0;
        const double seconds = client ? ClientUploads(args[2], panel, files) : BareUploads(args[2], files);
        std::fprintf(stderr, "uploaded: %d\n", files);
        if (seconds < 0) {
            std::fprintf(stderr, "not every file arrived\n");
            return 1;
        }
        bench::Report(seconds);
        return 0;
    }
    const int count = args.value(2).toInt();
    if (count <= 0)
        return bench::Usage(kUsage);
    double seconds = -1;
    if (args[0] == "rows")
        seconds = client ? ClientRows(count) : BareRows(count);
    else if (args[0] == "icons")
        seconds = client ? ClientIcons(count) : BareIcons(count);
    else if (args[0] == "tree")
        seconds = client ? ClientTree(count) : BareTree(count);
    else if (args[0] == "tasks")
        seconds = client ? ClientTaskFill(count) : BareTaskFill(count);
    else if (args[0] == "taskrefresh")
        seconds = client ? ClientTaskRefresh(count) : BareTaskRefresh(count);
    else
        return bench::Usage(kUsage);
    if (seconds < 0) {
        std::fprintf(stderr, "the fill did not show every entry\n");
        return 1;
    }
    bench::Report(seconds);
    return 0;
}
