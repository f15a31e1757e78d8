// The file pane's upload: picked files and folders, the local folder walk's order and server
// paths, refusals of what is queued already, and where the action starts from.
#include "QRZTaskTabWidget.h"
#include "QRZToolBarWidget.h"
#include "RZLocalPicker.h"
#include "RZTaskViewWidget.h"
#include "RZUploadIntake.h"
#include "SignedInWindow.h"
#include "rztest.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>

using namespace rztest;

// Drives the file pane's UpLoadFiles with the open panel replaced by a stub. Each test sets
// nextPick before the call and reads pickStarts after it.
class PaneUploadTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    // Cleared in init, so a test that sets nothing gets an empty list from the panel, as a
    // cancelled panel would give.
    QStringList nextPick;  // what the open panel returns
    // One entry per panel opening, holding the start folder the pane passed in. It is cleared per
    // test, so its size counts the openings.
    QStringList pickStarts;

    // With caseNumber 3 this gives localDir + "/case3", the same folder that rel("") names
    // relative to localDir.
    QString caseDir() const { return f.service->localDir() + QString("/case%1").arg(f.caseNumber); }
    // Gives the form makeFile and makeTree take. For example, rel("one/a.txt") in case 3 is
    // "case3/one/a.txt", which lies under caseDir().
    QString rel(const QString& path) const { return QString("case%1/").arg(f.caseNumber) + path; }

private slots:
    void initTestCase()
    {
        f.Start();
        // The stub stays installed for every test. It records the start folder for any caption,
        // not only the upload's.
        RZLocalPicker::SetPickFiles([this](QWidget*, const QString& caption, const QString& start) {
            pickStarts << start;
            // A panel with any other caption answers with nothing, so only the upload's file panel
            // can put paths into the queue.
            if (caption != QString("请选择需要上传的文件"))
                return QStringList();
            return nextPick;
        });
    }
    // Removing the stub lets later code reach the real panel.
    void cleanupTestCase() { RZLocalPicker::SetPickFiles({}); }

    void init()
    {
        // Each test runs in a fresh case folder, so paths and task ids from earlier tests do not
        // leak in.
        QVERIFY(f.NewTransferCase());
        nextPick.clear();
        pickStarts.clear();
    }
    void cleanup() { f.EndTransferCase(); }

    void pickedFilesQueueIntoCurrentFolder();
    void panelOpensOnAFolderThatExists_data();
    void panelOpensOnAFolderThatExists();
    void queuedItemsAreRefused();
    void pickedFolderWalk_data();
    void pickedFolderWalk();
    void cancelledPanelQueuesNothing();
    void startsFromToolBarAndMenu_data();
    void startsFromToolBarAndMenu();
    void pickedFolderReachesTheService();
};

void PaneUploadTest::pickedFilesQueueIntoCurrentFolder()
{
    const QString a = f.service->makeFile(rel("one/a.txt"), "aaa");
    const QString b = f.service->makeFile(rel("two/b.txt"), "bbbbb");
    nextPick = {a, b};
    f.pane()->ShowTaskTabs("下载");
    // Tasks with ids from mark on are the ones this call queued.
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->UpLoadFiles();

    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(TaskLines(tasks, caseDir()),
             QStringList({"file ~/one/a.txt [] pid=" + f.caseFolder, "file ~/two/b.txt [] pid=" + f.caseFolder}));
    QCOMPARE(tasks[0].action.file.name, a);
    // The length is the file's byte count: "aaa" gives 3 and "bbbbb" gives 5.
    QCOMPARE(tasks[0].action.file.length, QString("3"));
    QCOMPARE(tasks[1].action.file.length, QString("5"));
    QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), 0);
    // The remembered folder comes from the last picked file, b in "two", not from a in "one".
    QCOMPARE(CRZDataMgr::InitInstance()->GetLastSelUpLoadDir(), caseDir() + "/two");
}

void PaneUploadTest::panelOpensOnAFolderThatExists_data()
{
    QTest::addColumn<QString>("lastUsed");  // relative to the case folder; "" for never used
    QTest::addColumn<bool>("withDocuments");
    QTest::addColumn<QString>("expected");  // "last", "documents" or "home"
    // Across the rows, the panel starts in the last used folder while it exists, then in the
    // documents folder if that exists, and otherwise in the home folder.
    QTest::newRow("last used exists") << "two" << true << "last";
    QTest::newRow("last used deleted") << "gone" << false << "home";
    QTest::newRow("last used deleted, documents there") << "gone" << true << "documents";
    QTest::newRow("never used") << "" << false << "home";
    QTest::newRow("never used, documents there") << "" << true << "documents";
}

void PaneUploadTest::panelOpensOnAFolderThatExists()
{
    QFETCH(QString, lastUsed);
    QFETCH(bool, withDocuments);
    QFETCH(QString, expected);
    // Only "two" is created, so the "gone" rows name a folder that does not exist.
    QVERIFY(QDir().mkpath(caseDir() + "/two"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Documents is removed first, so each row alone decides whether it exists during the call.
    QDir(documents).removeRecursively();
    if (withDocuments)
        QVERIFY(QDir().mkpath(documents));
    const QString last = lastUsed.isEmpty() ? QString() : caseDir() + "/" + lastUsed;
    CRZDataMgr::InitInstance()->SetLastSelUpLoadDir(last);

    f.pane()->UpLoadFiles();
    // Removed again right after the call. For that reason the isDir check below is skipped for the
    // documents row.
    QDir(documents).removeRecursively();

    QCOMPARE(pickStarts.size(), 1);
    const QString want = expected == "last" ? last : expected == "documents" ? documents : QDir::homePath();
    QCOMPARE(pickStarts.first(), want);
    QVERIFY(QFileInfo(pickStarts.first()).isDir() || expected == "documents");
}

void PaneUploadTest::queuedItemsAreRefused()
{
    f.service->makeTree({rel("Holiday/notes.txt")});
    const QString file = caseDir() + "/Holiday/notes.txt";
    const QString folder = caseDir() + "/Holiday";
    nextPick = {file};
    f.pane()->UpLoadFiles();
    nextPick = {folder};
    f.pane()->UpLoadFiles();
    // A failed upload still counts as queued.
    _TaskInfo task;
    // Only id and status are set: the task two ids before the next one is marked upload-failed. A
    // re-pick must still be refused after that.
    task.id = TaskQueue()->NextTaskId() - 2;
    TaskQueue()->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);

    // Cleared so that only the refusals from the third pick are compared.
    f.messages->clear();
    const int mark = TaskQueue()->NextTaskId();
    nextPick = {file, folder};
    f.pane()->UpLoadFiles();
    QCOMPARE(int(TasksSince(mark).size()), 0);
    // One notice per refused item, in pick order: the file first, then the folder.
    QCOMPARE(f.messageTexts(), QStringList({"文件已经在上传列表中", "文件夹已经在上传列表中"}));
}

void PaneUploadTest::pickedFolderWalk_data()
{
    QTest::addColumn<bool>("inRoot");
    QTest::newRow("picked in the root") << true;
    QTest::newRow("picked in a folder") << false;
}

void PaneUploadTest::pickedFolderWalk()
{
    QFETCH(bool, inRoot);
    // "0" is the root id, as dirId shows. The other row stays in the case folder that init opened.
    if (inRoot)
        f.pane()->SlotFolderClick("0");
    const QString dirId = inRoot ? QString("0") : f.caseFolder;
    // The server path prefix of the upload's target: empty at the root, "/case<N>" inside the case
    // folder.
    const QString base = inRoot ? QString() : QString("/case%1").arg(f.caseNumber);
    // The trailing slash on "Holiday/Docs/" makes an empty folder. ".hidden.txt" is expected to be
    // left out of the walk.
    f.service->makeTree({rel("Holiday/Pics/x.jpg"), rel("Holiday/Docs/"), rel("Holiday/notes.txt"),
                       rel("Holiday/A.txt"), rel("Holiday/.hidden.txt")});
    nextPick = {caseDir() + "/Holiday"};
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->UpLoadFiles();
    // The walk finishes after UpLoadFiles returns, so the tasks are read only once the intake is
    // idle.
    QTRY_VERIFY(!f.pane()->GetUploadIntake()->IsBusy());
    // Only the picked folder's line carries the current folder id; the others carry an empty pid
    // and their parent's server path. Folders come before files, Docs before Pics, and Pics' file
    // before Holiday's own files, with A.txt before notes.txt.
    QCOMPARE(TaskLines(TasksSince(mark), caseDir()),
             QStringList({"dir ~/Holiday [] pid=" + dirId, "dir Docs [" + base + "/Holiday] pid=",
                          "dir Pics [" + base + "/Holiday] pid=", "file ~/Holiday/Pics/x.jpg [" + base + "/Holiday/Pics] pid=",
                          "file ~/Holiday/A.txt [" + base + "/Holiday] pid=",
                          "file ~/Holiday/notes.txt [" + base + "/Holiday] pid="}));
}

void PaneUploadTest::cancelledPanelQueuesNothing()
{
    f.pane()->ShowTaskTabs("下载");
    const int mark = TaskQueue()->NextTaskId();
    f.pane()->UpLoadFiles();
    QCOMPARE(pickStarts.size(), 1);
    // An unchanged next id means not even one task was created.
    QCOMPARE(TaskQueue()->NextTaskId(), mark);
    // This is the same tab index that a queued upload leaves.
    QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), 0);
}

void PaneUploadTest::startsFromToolBarAndMenu_data()
{
    QTest::addColumn<int>("source");
    QTest::newRow("tool bar") << 0;
    QTest::newRow("row menu") << 1;
}

void PaneUploadTest::startsFromToolBarAndMenu()
{
    QFETCH(int, source);
    nextPick = {f.service->makeFile(rel("m.txt"), "m")};
    const int mark = TaskQueue()->NextTaskId();
    if (source == 0) {
        // Emitted directly, as the tool bar's button would emit it.
        emit f.pane()->GetToolBar()->SignalUpLoadFiles();
    } else {
        QMenu* menu = f.rows()->BuildMenu(QPoint(1, 1));
        QAction* item = nullptr;
        // The entry is matched by its exact padded text; the last match wins.
        for (QAction* action : menu->actions())
            if (action->text() == "   上传         ")
                item = action;
        QVERIFY(item && item->isEnabled());
        item->trigger();
    }
    QCOMPARE(int(TasksSince(mark).size()), 1);
}

void PaneUploadTest::pickedFolderReachesTheService()
{
    f.service->makeTree({rel("Trip/Day1/p.jpg"), rel("Trip/Day1/q.jpg"), rel("Trip/list.txt")});
    nextPick = {caseDir() + "/Trip"};
    f.pane()->UpLoadFiles();
    // Unpauses the dispatcher so the queued tasks really upload; the other tests here only inspect
    // the queue.
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->UpLoadTaskCount() == 0, 30000);
    const rzdev::DiskState disk = f.server().disk(f.uid);
    // Folders are found by parent id and name: Trip under the case folder, and Day1 under Trip's
    // id.
    const rzdev::FolderState* trip = disk.folder(f.caseFolder.toStdString(), "Trip");
    QVERIFY(trip);
    const rzdev::FolderState* day = disk.folder(trip->id, "Day1");
    QVERIFY(day);
    QVERIFY(disk.file(trip->id, "list.txt"));
    QVERIFY(disk.file(day->id, "p.jpg"));
    // Compares q.jpg's SHA-1 on the server with the local file's, so the content arrived intact.
    QCOMPARE(QByteArray::fromStdString(disk.file(day->id, "q.jpg")->sha1),
             TestService::sha1OfFile(caseDir() + "/Trip/Day1/q.jpg"));
}

RZ_TEST_MAIN(PaneUploadTest)
#include "test_paneupload.moc"
