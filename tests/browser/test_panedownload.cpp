// The file pane's download: the target folder (default or picked), selected files and whole
// folders recreated locally, the open form of a double click, local files of the same name
// (asked about once per batch, never replaced silently, compared while the window goes on),
// and what arrives locally.
#include "DiskSeed.h"
#include "LocalReads.h"
#include "QRZTaskTabWidget.h"
#include "QRZToolBarWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZCompareProgressBox.h"
#include "RZDownloadBatch.h"
#include "RZFileTexts.h"
#include "RZLocalPicker.h"
#include "RZReplaceOrKeepDlg.h"
#include "RZTaskViewWidget.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

using namespace rztest;

// Receives the URLs the pane asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};


class PaneDownloadTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    OpenedUrls opened;
    QString nextFolder;  // what the folder panel returns
    QStringList panelStarts;

    QString target() const { return f.service->localDir() + QString("/target%1").arg(f.caseNumber); }

    // Waits until the comparisons of local files have ended and their batches are queued.
    static void settle() { QTRY_VERIFY_WITH_TIMEOUT(!RZDownloadBatch::Waiting(), 30000); }

    RZCompareProgressBox* compareBox() const { return f.window->findChild<RZCompareProgressBox*>(); }

    void select(const QStringList& names)
    {
        RZTreeView* rows = f.rows();
        rows->clearSelection();
        for (const QString& name : names) {
            const int row = rztest::RowOf(rows->model(), RZFileTexts::DisplayName(name));
            QVERIFY2(row >= 0, qPrintable(name));
            rows->selectionModel()->select(rows->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Shows a folder of the data model as the current folder, without the service.
    void seed(const std::vector<FileInfo>& records, const QString& shown)
    {
        rztest::SeedDisk(records);
        f.pane()->SlotFolderClick(shown);
    }

private slots:
    void initTestCase()
    {
        f.Start();
        RZLocalPicker::SetPickFolder([this](QWidget*, const QString& caption, const QString& start) {
            panelStarts << start;
            return caption == QString("请选择下载文件的目标文件夹") ? nextFolder : QString();
        });
        QDesktopServices::setUrlHandler("file", &opened, "open");
    }
    void cleanupTestCase()
    {
        RZLocalPicker::SetPickFolder({});
        QDesktopServices::unsetUrlHandler("file");
    }

    void init()
    {
        QVERIFY(f.NewTransferCase());
        QVERIFY(QDir().mkpath(target()));
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
        CRZDataMgr::InitInstance()->SetLastSelDownLoadDir(QString());
        nextFolder.clear();
        panelStarts.clear();
        opened.urls.clear();
        f.messages->clear();
    }
    void cleanup()
    {
        RZDownloadBatch::CancelAll();
        f.EndTransferCase();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
    }

    void defaultFolderNeedsNoPanel();
    void withoutDefaultThePanelAsks();
    void folderIsRecreatedLocally();
    void hostileFolderNamesStayOut_data();
    void hostileFolderNamesStayOut();
    void doubleClickOpensOrQueues_data();
    void doubleClickOpensOrQueues();
    void queuedFileIsNotQueuedTwice();
    void downloadedFolderIsByteIdentical();
    void differingFilesAskOnce_data();
    void differingFilesAskOnce();
    void sameSizeIsComparedByContent_data();
    void sameSizeIsComparedByContent();
    void largeFileIsComparedWhileTheWindowRuns();
    void unsafeNamesAreNotLookedAt_data();
    void unsafeNamesAreNotLookedAt();
    void comparisonLeavesTheWindowUsable_data();
    void comparisonLeavesTheWindowUsable();
    void endedWhileAskingQueuesNothing();
    void endDeclinedAsksAgain_data();
    void endDeclinedAsksAgain();
    void folderDownloadKeepsEditedFiles_data();
    void folderDownloadKeepsEditedFiles();
    void doubleClickOpensTheFileWritten();
    void largeFolderAsksOnce();
};

namespace {

// Answers the replace-or-keep question as a user would and keeps its texts.
struct Answerer {
    QString how;  // "replace", "keep both", "Return", "closed"
    QStringList asked;
    rztest::ModalDriver<RZReplaceOrKeepDlg> driver{[this](RZReplaceOrKeepDlg* dlg) {
        asked << dlg->findChild<QLabel*>("label_Message")->text();
        if (how == "replace")
            QTest::mouseClick(dlg->findChild<QLabel*>("label_OK"), Qt::LeftButton);
        else if (how == "keep both")
            QTest::mouseClick(dlg->findChild<QLabel*>("label_Cancel"), Qt::LeftButton);
        else if (how == "Return")
            QTest::keyClick(dlg, Qt::Key_Return);
        else
            dlg->close();
    }};
    explicit Answerer(QString how) : how(std::move(how)) {}
};

// A local file as one downloaded an hour ago: its time proves it unchanged since it was compared.
bool Aged(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

void PaneDownloadTest::defaultFolderNeedsNoPanel()
{
    seed({rztest::File("f1", "0", "a.txt", "7")}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    select({"a.txt"});
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->ShowTaskTabs("上传");
    emit f.pane()->GetToolBar()->SignalDownLoadSelFiles();

    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 1);
    QCOMPARE(tasks[0].action.type, TaskType_DownLoad);
    QCOMPARE(tasks[0].action.path, QString("a.txt"));
    QCOMPARE(tasks[0].action.localDir, target());
    QVERIFY(!tasks[0].action.openWhenDone);
    QCOMPARE(tasks[0].action.file.id, QString("f1"));
    QVERIFY(panelStarts.isEmpty());
    QVERIFY(f.messageTexts().isEmpty());
    QCOMPARE(CRZDataMgr::InitInstance()->GetLastSelDownLoadDir(), target());
    QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), 1);
}

void PaneDownloadTest::withoutDefaultThePanelAsks()
{
    seed({rztest::File("f1", "0", "a.txt"), rztest::File("f2", "0", "b.txt")}, "0");
    select({"a.txt"});
    nextFolder = target();
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    select({"b.txt"});
    f.pane()->DownLoadFiles();
    nextFolder.clear();  // cancelled
    f.pane()->DownLoadFiles();

    // Never used before, and this home has no documents folder: the panel opens at home.
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    QCOMPARE(panelStarts, QStringList({QDir::homePath(), target(),
                                       target()}));
    const QString hint = "“设置”默认下载路径，下载文件更轻松！";
    QCOMPARE(f.messageTexts(), QStringList({hint, hint, hint}));
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 2);
    QCOMPARE(tasks[1].action.localDir, target());
}

void PaneDownloadTest::folderIsRecreatedLocally()
{
    // Photos holds 2011 (with a.jpg) and b.jpg; 2011 also lists Photos again (a loop).
    std::vector<FileInfo> records = {rztest::Folder("p", "0", "Photos"), rztest::Folder("y", "p", "2011"),
                                     rztest::File("a", "y", "a.jpg"), rztest::File("b", "p", "b.jpg")};
    seed(records, "0");
    FileInfo looped = records[0];
    CRZDataMgr::InitInstance()->AddFileInfo("p", "y", looped);
    f.pane()->SlotFolderClick("0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    select({"Photos"});
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();

    QCOMPARE(LocalTree(target()), QStringList({"Photos", "Photos/2011"}));
    QStringList queued;
    for (const _TaskInfo& task : TasksSince(mark))
        queued << QDir(target()).relativeFilePath(task.action.localDir) + "/" + task.action.path;
    QCOMPARE(queued, QStringList({"Photos/2011/a.jpg", "Photos/b.jpg"}));
}

void PaneDownloadTest::hostileFolderNamesStayOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selected");  // the folder itself is selected, not one above it
    const QList<QPair<const char*, QString>> names = {
        {"dot dot", ".."}, {"dot", "."}, {"slash", "a/b"}, {"backslash", "a\\b"},
        {"empty", ""}, {"NUL", QString("x") + QChar(0) + "y"}, {"control", "x\ny"}};
    for (const auto& name : names) {
        QTest::addRow("%s, inside", name.first) << name.second << false;
        QTest::addRow("%s, selected", name.first) << name.second << true;
    }
}

void PaneDownloadTest::hostileFolderNamesStayOut()
{
    QFETCH(QString, name);
    QFETCH(bool, selected);
    seed({rztest::Folder("top", "0", "Top"), rztest::Folder("bad", selected ? "0" : "top", name),
          rztest::File("in", "bad", "x.txt"), rztest::File("ok", "top", "ok.txt")},
         "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target() + "/inner");
    QVERIFY(QDir().mkpath(target() + "/inner"));
    select(selected ? QStringList{"Top", name} : QStringList{"Top"});
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    QCOMPARE(LocalTree(target()), QStringList({"inner", "inner/Top"}));
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 1);
    QCOMPARE(tasks[0].action.file.id, QString("ok"));
}

void PaneDownloadTest::doubleClickOpensOrQueues_data()
{
    QTest::addColumn<bool>("presentLocally");
    QTest::newRow("already there: opened") << true;
    QTest::newRow("not there: queued to open") << false;
}

void PaneDownloadTest::doubleClickOpensOrQueues()
{
    QFETCH(bool, presentLocally);
    seed({rztest::File("f1", "0", "a.txt"), rztest::File("f2", "0", "b.txt")}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    if (presentLocally)
        f.service->makeFile(QString("target%1/a.txt").arg(f.caseNumber), "local");
    select({"b.txt"});
    RZTreeView* rows = f.rows();
    const QRect rect = rows->visualRect(rows->model()->index(rztest::RowOf(rows->model(), "a.txt"), 0));
    const int mark = TaskQueue()->NextTaskId();
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());

    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    if (presentLocally) {
        QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(target() + "/a.txt")}));
        QCOMPARE(int(tasks.size()), 0);
    } else {
        QVERIFY(opened.urls.isEmpty());
        QCOMPARE(int(tasks.size()), 1);  // the double-clicked file only
        QCOMPARE(tasks[0].action.file.id, QString("f1"));
        QVERIFY(tasks[0].action.openWhenDone);
    }
}

void PaneDownloadTest::queuedFileIsNotQueuedTwice()
{
    seed({rztest::File("f1", "0", "a.txt")}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    select({"a.txt"});
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    f.pane()->DownLoadFiles();
    QCOMPARE(int(TasksSince(mark).size()), 1);
    QVERIFY(f.messageTexts().isEmpty());
}

void PaneDownloadTest::downloadedFolderIsByteIdentical()
{
    const std::string dir = f.caseFolder.toStdString();
    const std::string album = f.server().addFolder(f.uid, dir, "Album");
    const std::string inner = f.server().addFolder(f.uid, album, "Inner");
    const QByteArray big = QByteArray(300 * 1024, 'x') + "end";
    f.server().addFile(f.uid, album, "big.bin", big.toStdString());
    f.server().addFile(f.uid, inner, "small.txt", "small");
    f.server().addFile(f.uid, inner, "empty.txt", "");
    f.Relist();
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    select({"Album"});
    f.pane()->DownLoadFiles();
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->DownLoadTaskCount() == 0, 30000);

    QCOMPARE(LocalTree(target()),
             QStringList({"Album", "Album/Inner", "Album/Inner/empty.txt", "Album/Inner/small.txt", "Album/big.bin"}));
    QFile file(target() + "/Album/big.bin");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), big);
    QFile small(target() + "/Album/Inner/small.txt");
    QVERIFY(small.open(QIODevice::ReadOnly));
    QCOMPARE(small.readAll(), QByteArray("small"));
}

void PaneDownloadTest::differingFilesAskOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replace") << "replace" << true;
    QTest::newRow("keep both") << "keep both" << false;
    QTest::newRow("Return keeps both") << "Return" << false;
    QTest::newRow("closed keeps both") << "closed" << false;
}

void PaneDownloadTest::differingFilesAskOnce()
{
    // Three local files differ in length, one has the length of its remote file but not its
    // content, one has the length of a remote file whose content the record does not tell, one
    // is the remote file and one is not there: one question for the five that differ or may.
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    FileInfo unknown = rztest::File("f", "0", "f.txt", "7");
    unknown.sha1.clear();
    FileInfo same = rztest::File("g", "0", "g.txt", "7");
    same.sha1 = QCryptographicHash::hash("1234567", QCryptographicHash::Sha1).toHex();
    seed({rztest::File("a", "0", "a.txt", "7"), rztest::File("b", "0", "b.txt", "7"),
          rztest::File("c", "0", "c.txt", "7"), rztest::File("d", "0", "d.txt", "7"),
          rztest::File("e", "0", "e.txt", "7"), unknown, same},
         "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    const QString local = QString("target%1/").arg(f.caseNumber);
    f.service->makeFile(local + "a.txt", "edited!!");
    f.service->makeFile(local + "b.txt", "");
    f.service->makeFile(local + "c.txt", QByteArray(5000, 'c'));
    f.service->makeFile(local + "d.txt", "1234567");
    f.service->makeFile(local + "f.txt", "1234567");
    f.service->makeFile(local + "g.txt", "1234567");
    select({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt"});
    const int mark = TaskQueue()->NextTaskId();
    Answerer user(answer);
    f.pane()->DownLoadFiles();
    settle();

    QCOMPARE(user.asked, QStringList({"已有5个同名文件与下载的不同，\n替换还是保留两者？"}));
    QStringList marked;
    for (const _TaskInfo& task : TasksSince(mark))
        marked << task.action.path + (task.action.replaceExisting ? " replace" : "");
    if (replaced)
        QCOMPARE(marked, QStringList({"a.txt replace", "b.txt replace", "c.txt replace", "d.txt replace", "e.txt",
                                      "f.txt replace", "g.txt"}));
    else
        QCOMPARE(marked, QStringList({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt"}));
    // Nothing was written or replaced while asking.
    QCOMPARE(Read(target() + "/a.txt"), QByteArray("edited!!"));
    QCOMPARE(Read(target() + "/d.txt"), QByteArray("1234567"));

    // A second download of the file that is there already and of one that is not asks nothing.
    ClearTasks();
    select({"e.txt", "g.txt"});
    f.pane()->DownLoadFiles();
    settle();
    QCOMPARE(user.asked.size(), 1);
    QCOMPARE(int(TasksSince(mark).size()), 2);
}

void PaneDownloadTest::sameSizeIsComparedByContent_data()
{
    // The remote f1.txt holds "remote!"; the local one holds `local`. `after`: the local
    // f1.txt afterwards; `beside`: "f1 (1).txt" afterwards, empty: none.
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("beside");
    // How often the local f1.txt is read in all: an identical file by the comparison alone, a
    // differing one of the same size again by the worker, which cannot know it unchanged.
    QTest::addColumn<int>("reads");
    QTest::newRow("identical: untouched")
        << QByteArray("remote!") << "" << false << QByteArray("remote!") << QByteArray() << 1;
    QTest::newRow("same size, other content, keep both")
        << QByteArray("mine!!!") << "keep both" << true << QByteArray("mine!!!") << QByteArray("remote!") << 2;
    QTest::newRow("same size, other content, replace")
        << QByteArray("mine!!!") << "replace" << true << QByteArray("remote!") << QByteArray() << 2;
    QTest::newRow("other size, keep both") << QByteArray("mine") << "keep both" << true << QByteArray("mine")
                                           << QByteArray("remote!") << 0;
    QTest::newRow("other size, replace")
        << QByteArray("mine") << "replace" << true << QByteArray("remote!") << QByteArray() << 0;
}

void PaneDownloadTest::sameSizeIsComparedByContent()
{
    QFETCH(QByteArray, local);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, beside);
    QFETCH(int, reads);
    f.server().addFile(f.uid, f.caseFolder.toStdString(), "f1.txt", "remote!");
    f.Relist();
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    QVERIFY(Aged(f.service->makeFile(QString("target%1/f1.txt").arg(f.caseNumber), local)));
    f.server().clearLog();
    select({"f1.txt"});
    Answerer user(answer.isEmpty() ? "closed" : answer);
    rztest::LocalReads read;
    f.pane()->DownLoadFiles();
    settle();
    QCOMPARE(user.asked, asked ? QStringList({RZReplaceOrKeepDlg::Text(1)}) : QStringList());
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->DownLoadTaskCount() == 0, 30000);

    QCOMPARE(Read(target() + "/f1.txt"), after);
    QCOMPARE(QFileInfo::exists(target() + "/f1 (1).txt"), !beside.isEmpty());
    if (!beside.isEmpty())
        QCOMPARE(Read(target() + "/f1 (1).txt"), beside);
    QCOMPARE(LocalTree(target()).size(), beside.isEmpty() ? 1 : 2);
    // An identical file is not fetched again, nor read again.
    QCOMPARE(f.server().requestCount(rzdev::endpoint::StorageDownload), asked ? 1 : 0);
    QCOMPARE(read.Count(target() + "/f1.txt"), reads);
}

void PaneDownloadTest::largeFileIsComparedWhileTheWindowRuns()
{
    // A large local file of the remote length is read off the window's thread: the window
    // goes on handling its events (here a timer) while the content is compared.
    const qint64 size = 32 * 1024 * 1024;
    FileInfo record = rztest::File("big", "0", "big.bin", QString::number(size));
    record.sha1 = QCryptographicHash::hash("other content", QCryptographicHash::Sha1).toHex();
    seed({record}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    QVERIFY(!f.service->makeFile(QString("target%1/big.bin").arg(f.caseNumber), QByteArray(size, 'x')).isEmpty());
    select({"big.bin"});
    Answerer user("keep both");
    int ticks = 0;
    QTimer ticker;
    // Only the ticks outside the question count: the box runs the events while it is up.
    connect(&ticker, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget())
            ++ticks;
    });
    ticker.start(0);
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    settle();
    ticker.stop();
    QCOMPARE(user.asked, QStringList({RZReplaceOrKeepDlg::Text(1)}));
    QCOMPARE(int(TasksSince(mark).size()), 1);
    QVERIFY2(ticks > 0, qPrintable(QString::number(ticks)));
}

void PaneDownloadTest::unsafeNamesAreNotLookedAt_data()
{
    // A listing's name that the worker refuses, with a file of the remote length where the name
    // points (relative to the download folder, which is target()/down).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QByteArray>("content");
    const QByteArray other("secret!");
    const QByteArray same("remote!");
    QTest::newRow("climbing, other content") << "../secret.txt" << "../secret.txt" << other;
    QTest::newRow("climbing, the remote content") << "../secret.txt" << "../secret.txt" << same;
    QTest::newRow("climbing through a folder") << "in/../../secret.txt" << "../secret.txt" << other;
    QTest::newRow("backslash") << "a\\b.txt" << "a\\b.txt" << other;
    QTest::newRow("newline") << "a\nb.txt" << "a\nb.txt" << other;
    QTest::newRow("escape") << "a\x1b[0mb.txt" << "a\x1b[0mb.txt" << other;
}

void PaneDownloadTest::unsafeNamesAreNotLookedAt()
{
    // Nothing under the name is looked at, read or counted in the question: the task goes
    // straight to the worker, which refuses it without a request.
    QFETCH(QString, name);
    QFETCH(QString, local);
    QFETCH(QByteArray, content);
    FileInfo record = rztest::File("x", "0", name, "7");
    record.sha1 = QCryptographicHash::hash("remote!", QCryptographicHash::Sha1).toHex();
    seed({record}, "0");
    const QString down = target() + "/down";
    QVERIFY(QDir().mkpath(down + "/in"));
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(down);
    const QString outside = QDir::cleanPath(down + "/" + local);
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    select({name});
    Answerer user("replace");
    rztest::LocalReads read;
    f.server().clearLog();
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    settle();

    QCOMPARE(user.asked, QStringList());
    QCOMPARE(read.Total(), 0);
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 1);
    QVERIFY(!tasks[0].action.replaceExisting);
    QVERIFY(tasks[0].action.identical.sha1.isEmpty());
    PauseDispatcher(false);
    QTRY_COMPARE_WITH_TIMEOUT(State(tasks[0].id), QString("failed"), 30000);
    QCOMPARE(read.Total(), 0);
    QCOMPARE(Read(outside), content);
    QCOMPARE(f.server().requestCount(rzdev::endpoint::StorageDownload), 0);
}

void PaneDownloadTest::comparisonLeavesTheWindowUsable_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("by");  // the cancel's: a click on its button or Escape in the window
    QTest::newRow("compared to the end") << false << "";
    QTest::newRow("cancelled") << true << "click";
    QTest::newRow("cancelled by Escape") << true << "Escape";
}

void PaneDownloadTest::comparisonLeavesTheWindowUsable()
{
    // A folder downloaded again whose local files all have their remote lengths, on a disk that
    // reads only as the test allows: while they are compared the window shows the count, runs its
    // timers and takes clicks, and a download started meanwhile waits its turn. A cancel queues
    // nothing; a comparison to the end asks nothing and queues all, in order.
    QFETCH(bool, cancelled);
    QFETCH(QString, by);
    const int count = 30;
    const QByteArray body(64 * 1024, 'b');
    std::vector<FileInfo> records = {rztest::Folder("big", "0", "Big"), rztest::File("o", "0", "other.txt", "5")};
    for (int i = 0; i < count; ++i) {
        FileInfo file = rztest::File(QString("f%1").arg(i), "big", QString("file%1.bin").arg(i), QString::number(body.size()));
        file.sha1 = QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex();
        records.push_back(file);
        QVERIFY(Aged(f.service->makeFile(QString("target%1/Big/file%2.bin").arg(f.caseNumber).arg(i), body)));
    }
    seed(records, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    Answerer user("replace");
    rztest::LocalReads read;
    read.Hold();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    const int mark = TaskQueue()->NextTaskId();
    select({"Big"});
    f.pane()->DownLoadFiles();
    QVERIFY(RZDownloadBatch::Waiting());

    QTRY_VERIFY(compareBox() && compareBox()->isVisible());
    QCOMPARE(compareBox()->findChild<QLabel*>("label_Message")->text(), QString("正在比较本地文件..."));
    auto* bar = compareBox()->findChild<QProgressBar*>();
    read.Allow(3);
    QTRY_COMPARE(bar->text(), QString("3/%1").arg(count));
    QTRY_VERIFY(ticks > 0);
    // A click reaches the rows, and a download started now waits behind the one compared.
    RZTreeView* rows = f.rows();
    const QModelIndex other = rows->model()->index(rztest::RowOf(rows->model(), "other.txt"), 0);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualRect(other).center());
    QCOMPARE(rows->selectionModel()->selectedRows(), QModelIndexList({other}));
    f.pane()->DownLoadFiles();
    QVERIFY(TasksSince(mark).empty());
    QVERIFY(RZDownloadBatch::Waiting());

    if (cancelled) {
        // Cancelled while the disk still holds the reads: a released disk could let the rest
        // through before the click is taken, on a busy machine.
        if (by == "Escape") {
            QApplication::setActiveWindow(f.window.get());
            QTRY_VERIFY(f.window->isActiveWindow());
            QTest::keyClick(rows, Qt::Key_Escape);
        } else {
            QTest::mouseClick(compareBox()->findChild<QLabel*>("label_Cancel"), Qt::LeftButton);
        }
        QVERIFY(!RZDownloadBatch::Waiting());
        QTRY_VERIFY(!compareBox());
        const int readBeforeTheCancel = read.Total();
        read.Release();
        QVERIFY(TasksSince(mark).empty());
        QVERIFY(readBeforeTheCancel < count);
        QCOMPARE(read.Total(), readBeforeTheCancel);
    } else {
        read.Release();
        settle();
        QVERIFY(!compareBox() || !compareBox()->isVisible());
        const std::vector<_TaskInfo> tasks = TasksSince(mark);
        QCOMPARE(int(tasks.size()), count + 1);
        QCOMPARE(tasks.back().action.path, QString("other.txt"));
        for (int i = 0; i < count; ++i) {
            QCOMPARE(tasks[i].action.path, QString("file%1.bin").arg(i));
            QCOMPARE(tasks[i].action.identical.size, qint64(body.size()));
        }
        QCOMPARE(read.Total(), count);
    }
    QCOMPARE(user.asked, QStringList());
}

void PaneDownloadTest::endedWhileAskingQueuesNothing()
{
    // The account's work ends while the question after a comparison is up: whatever the answer
    // then, nothing of the batch is queued.
    FileInfo record = rztest::File("f", "0", "f.txt", "7");
    record.sha1 = QCryptographicHash::hash("remote!", QCryptographicHash::Sha1).toHex();
    seed({record}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    QVERIFY(!f.service->makeFile(QString("target%1/f.txt").arg(f.caseNumber), "mine!!!").isEmpty());
    select({"f.txt"});
    int asked = 0;
    rztest::ModalDriver<RZReplaceOrKeepDlg> user([&](RZReplaceOrKeepDlg* dlg) {
        ++asked;
        RZDownloadBatch::CancelAll();
        QTest::mouseClick(dlg->findChild<QLabel*>("label_OK"), Qt::LeftButton);
    });
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->DownLoadFiles();
    settle();
    QCOMPARE(asked, 1);
    QVERIFY(TasksSince(mark).empty());
}

void PaneDownloadTest::endDeclinedAsksAgain_data()
{
    QTest::addColumn<QString>("end");     // what the user chose while the question was up
    QTest::addColumn<QString>("answer");  // to the question asked again
    QTest::newRow("switch, then replace") << "switch" << "replace";
    QTest::newRow("exit, then keep both") << "exit" << "keep both";
}

void PaneDownloadTest::endDeclinedAsksAgain()
{
    // The switch or exit closes the replace question on its way; answered 否, it leaves the
    // batch unqueued until the question is asked again and answered.
    QFETCH(QString, end);
    QFETCH(QString, answer);
    seed({rztest::File("f", "0", "f.txt", "7")}, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    QVERIFY(!f.service->makeFile(QString("target%1/f.txt").arg(f.caseNumber), "mine").isEmpty());
    select({"f.txt"});
    const int mark = TaskQueue()->NextTaskId();
    QStringList asked;
    int queuedAtTheEndQuestion = -1;
    bool endDeclined = false;
    rztest::ModalDriver<RZFileContolMessageDlg> user([&](RZFileContolMessageDlg* dlg) {
        asked << dlg->findChild<QLabel*>("label_Message")->text();
        if (!qobject_cast<RZReplaceOrKeepDlg*>(dlg)) {
            queuedAtTheEndQuestion = int(TasksSince(mark).size());
            QTest::mouseClick(dlg->findChild<QLabel*>("label_Cancel"), Qt::LeftButton);
            endDeclined = true;
        } else if (asked.size() == 1) {
            if (end == "switch")
                f.window->RequestChangeAccount();
            else
                f.window->RequestClose();
        } else {
            QTest::mouseClick(dlg->findChild<QLabel*>(answer == "replace" ? "label_OK" : "label_Cancel"),
                              Qt::LeftButton);
        }
    });
    f.pane()->DownLoadFiles();
    QTRY_VERIFY_WITH_TIMEOUT(endDeclined, 30000);
    settle();
    const QString endQuestion =
        end == "switch" ? "是否切换帐户?此帐户任务将中止" : "是否退出帐户?此帐户任务将中止";
    QCOMPARE(asked, QStringList({RZReplaceOrKeepDlg::Text(1), endQuestion, RZReplaceOrKeepDlg::Text(1)}));
    QCOMPARE(queuedAtTheEndQuestion, 0);
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 1);
    QCOMPARE(tasks[0].action.replaceExisting, answer == "replace");
    QVERIFY(f.window->isVisible());
}

void PaneDownloadTest::folderDownloadKeepsEditedFiles_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("after");  // the local tree with each file's content
    QTest::newRow("kept beside") << "keep both"
                                 << QStringList{"Album/Inner/notes (1).txt=remote notes", "Album/Inner/notes.txt=my notes",
                                                "Album/edited (1).txt=remote text", "Album/edited.txt=my edit",
                                                "Album/new.txt=new", "Album/retyped (1).txt=remote bytes",
                                                "Album/retyped.txt=local bytes!", "Album/same.txt=same bytes"};
    QTest::newRow("replaced") << "replace"
                              << QStringList{"Album/Inner/notes.txt=remote notes", "Album/edited.txt=remote text",
                                             "Album/new.txt=new", "Album/retyped.txt=remote bytes",
                                             "Album/same.txt=same bytes"};
}

void PaneDownloadTest::folderDownloadKeepsEditedFiles()
{
    // A folder downloaded again after the user edited three of its files (one keeping its size)
    // and left one as it was.
    QFETCH(QString, answer);
    QFETCH(QStringList, after);
    const std::string dir = f.caseFolder.toStdString();
    const std::string album = f.server().addFolder(f.uid, dir, "Album");
    const std::string inner = f.server().addFolder(f.uid, album, "Inner");
    f.server().addFile(f.uid, album, "same.txt", "same bytes");
    f.server().addFile(f.uid, album, "edited.txt", "remote text");
    f.server().addFile(f.uid, album, "new.txt", "new");
    f.server().addFile(f.uid, album, "retyped.txt", "remote bytes");
    f.server().addFile(f.uid, inner, "notes.txt", "remote notes");
    f.Relist();
    const QString local = QString("target%1/Album/").arg(f.caseNumber);
    f.service->makeFile(local + "same.txt", "same bytes");
    f.service->makeFile(local + "edited.txt", "my edit");
    f.service->makeFile(local + "retyped.txt", "local bytes!");
    f.service->makeFile(local + "Inner/notes.txt", "my notes");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    f.server().clearLog();
    select({"Album"});
    Answerer user(answer);
    f.pane()->DownLoadFiles();
    settle();
    QCOMPARE(user.asked, QStringList({"已有3个同名文件与下载的不同，\n替换还是保留两者？"}));
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->DownLoadTaskCount() == 0, 30000);

    QStringList files;
    for (const QString& entry : LocalTree(target())) {
        if (QFileInfo(target() + "/" + entry).isFile())
            files << entry + "=" + QString::fromUtf8(Read(target() + "/" + entry));
    }
    files.sort();
    QCOMPARE(files, after);
    // The unchanged file was not fetched again.
    QCOMPARE(f.server().requestCount(rzdev::endpoint::StorageDownload), 4);
}

void PaneDownloadTest::doubleClickOpensTheFileWritten()
{
    // The double-clicked file was not there when queued; the user saved one of that name before
    // the download ran: it stays, and the download is opened under the name it was written.
    f.server().addFile(f.uid, f.caseFolder.toStdString(), "a.txt", "remote");
    f.Relist();
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    RZTreeView* rows = f.rows();
    const QRect rect = rows->visualRect(rows->model()->index(rztest::RowOf(rows->model(), "a.txt"), 0));
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(TaskQueue()->DownLoadTaskCount(), 1);
    f.service->makeFile(QString("target%1/a.txt").arg(f.caseNumber), "mine");
    PauseDispatcher(false);
    QTRY_COMPARE_WITH_TIMEOUT(opened.urls.size(), 1, 30000);
    QCOMPARE(opened.urls.at(0), QUrl::fromLocalFile(target() + "/a (1).txt"));
    QCOMPARE(Read(target() + "/a.txt"), QByteArray("mine"));
    QCOMPARE(Read(target() + "/a (1).txt"), QByteArray("remote"));
}

void PaneDownloadTest::largeFolderAsksOnce()
{
    // A folder of thousands of files downloaded again after every local copy changed.
    const int count = 3000;
    std::vector<FileInfo> records = {rztest::Folder("big", "0", "Big")};
    for (int i = 0; i < count; ++i)
        records.push_back(rztest::File(QString("f%1").arg(i), "big", QString("file%1.txt").arg(i), "7"));
    seed(records, "0");
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
    for (int i = 0; i < count; ++i)
        QVERIFY(!f.service->makeFile(QString("target%1/Big/file%2.txt").arg(f.caseNumber).arg(i), "changed!").isEmpty());
    select({"Big"});
    const int mark = TaskQueue()->NextTaskId();
    Answerer user("replace");
    f.pane()->DownLoadFiles();
    QCOMPARE(user.asked, QStringList({RZReplaceOrKeepDlg::Text(count)}));
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), count);
    QVERIFY(std::all_of(tasks.begin(), tasks.end(), [](const _TaskInfo& t) { return t.action.replaceExisting; }));
}

RZ_TEST_MAIN(PaneDownloadTest)
#include "test_panedownload.moc"
