// The file pane's upload: picked files and folders, the local folder walk's order and server
// paths, refusals of what is queued already, and where the action starts from.
#include "QRZTaskTabWidget.h"
#include "QRZToolBarWidget.h"
#include "RZLocalPicker.h"
#include "RZTaskViewWidget.h"
#include "TransferFixture.h"
#include "rztest.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>

using namespace transferfixture;

class PaneUploadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;
    std::unique_ptr<Window> win;
    int caseNumber = 0;
    QStringList nextPick;  // what the open panel returns
    QStringList pickStarts;

    QString caseDir() const { return service->localDir() + QString("/case%1").arg(caseNumber); }
    QString rel(const QString& path) const { return QString("case%1/").arg(caseNumber) + path; }

private slots:
    void initTestCase()
    {
        QVERIFY(StartService(service));
        RZLocalPicker::SetPickFiles([this](QWidget*, const QString& caption, const QString& start) {
            pickStarts << start;
            if (caption != QString("请选择需要上传的文件"))
                return QStringList();
            return nextPick;
        });
    }
    void cleanupTestCase() { RZLocalPicker::SetPickFiles({}); }

    void init()
    {
        QVERIFY(NextCase(*service, win, caseNumber));
        nextPick.clear();
        pickStarts.clear();
    }
    void cleanup() { EndCase(win); }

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
    const QString a = service->makeFile(rel("one/a.txt"), "aaa");
    const QString b = service->makeFile(rel("two/b.txt"), "bbbbb");
    nextPick = {a, b};
    win->pane()->ShowTaskTabs("下载");
    const int mark = Queue()->NextTaskId();
    win->pane()->UpLoadFiles();

    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(TaskLines(tasks, caseDir()),
             QStringList({"file ~/one/a.txt [] pid=" + win->caseFolder, "file ~/two/b.txt [] pid=" + win->caseFolder}));
    QCOMPARE(tasks[0].action.file.name, a);
    QCOMPARE(tasks[0].action.file.length, QString("3"));
    QCOMPARE(tasks[1].action.file.length, QString("5"));
    QCOMPARE(win->pane()->GetTaskPanel()->TabWidget()->currentIndex(), 0);
    QCOMPARE(CRZDataMgr::InitInstance()->GetLastSelUpLoadDir(), caseDir() + "/two");
}

void PaneUploadTest::panelOpensOnAFolderThatExists_data()
{
    QTest::addColumn<QString>("lastUsed");  // relative to the case folder; "" for never used
    QTest::addColumn<bool>("withDocuments");
    QTest::addColumn<QString>("expected");  // "last", "documents" or "home"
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
    QVERIFY(QDir().mkpath(caseDir() + "/two"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    if (withDocuments)
        QVERIFY(QDir().mkpath(documents));
    const QString last = lastUsed.isEmpty() ? QString() : caseDir() + "/" + lastUsed;
    CRZDataMgr::InitInstance()->SetLastSelUpLoadDir(last);

    win->pane()->UpLoadFiles();
    QDir(documents).removeRecursively();

    QCOMPARE(pickStarts.size(), 1);
    const QString want = expected == "last" ? last : expected == "documents" ? documents : QDir::homePath();
    QCOMPARE(pickStarts.first(), want);
    QVERIFY(QFileInfo(pickStarts.first()).isDir() || expected == "documents");
}

void PaneUploadTest::queuedItemsAreRefused()
{
    service->makeTree({rel("Holiday/notes.txt")});
    const QString file = caseDir() + "/Holiday/notes.txt";
    const QString folder = caseDir() + "/Holiday";
    nextPick = {file};
    win->pane()->UpLoadFiles();
    nextPick = {folder};
    win->pane()->UpLoadFiles();
    // A failed upload still counts as queued.
    _TaskInfo task;
    task.id = Queue()->NextTaskId() - 2;
    Queue()->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);

    win->messages->clear();
    const int mark = Queue()->NextTaskId();
    nextPick = {file, folder};
    win->pane()->UpLoadFiles();
    QCOMPARE(int(TasksSince(mark).size()), 0);
    QCOMPARE(win->messageTexts(), QStringList({"文件已经在上传列表中", "文件夹已经在上传列表中"}));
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
    if (inRoot)
        win->pane()->SlotFolderClick("0");
    const QString dirId = inRoot ? QString("0") : win->caseFolder;
    const QString base = inRoot ? QString() : QString("/case%1").arg(caseNumber);
    service->makeTree({rel("Holiday/Pics/x.jpg"), rel("Holiday/Docs/"), rel("Holiday/notes.txt"),
                       rel("Holiday/A.txt"), rel("Holiday/.hidden.txt")});
    nextPick = {caseDir() + "/Holiday"};
    const int mark = Queue()->NextTaskId();
    win->pane()->UpLoadFiles();
    QTRY_VERIFY(!win->pane()->GetUploadIntake()->IsBusy());
    QCOMPARE(TaskLines(TasksSince(mark), caseDir()),
             QStringList({"dir ~/Holiday [] pid=" + dirId, "dir Docs [" + base + "/Holiday] pid=",
                          "dir Pics [" + base + "/Holiday] pid=", "file ~/Holiday/Pics/x.jpg [" + base + "/Holiday/Pics] pid=",
                          "file ~/Holiday/A.txt [" + base + "/Holiday] pid=",
                          "file ~/Holiday/notes.txt [" + base + "/Holiday] pid="}));
}

void PaneUploadTest::cancelledPanelQueuesNothing()
{
    win->pane()->ShowTaskTabs("下载");
    const int mark = Queue()->NextTaskId();
    win->pane()->UpLoadFiles();
    QCOMPARE(pickStarts.size(), 1);
    QCOMPARE(Queue()->NextTaskId(), mark);
    QCOMPARE(win->pane()->GetTaskPanel()->TabWidget()->currentIndex(), 0);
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
    nextPick = {service->makeFile(rel("m.txt"), "m")};
    const int mark = Queue()->NextTaskId();
    if (source == 0) {
        emit win->pane()->GetToolBar()->SignalUpLoadFiles();
    } else {
        QMenu* menu = win->rows()->BuildMenu(QPoint(1, 1));
        QAction* item = nullptr;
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
    service->makeTree({rel("Trip/Day1/p.jpg"), rel("Trip/Day1/q.jpg"), rel("Trip/list.txt")});
    nextPick = {caseDir() + "/Trip"};
    win->pane()->UpLoadFiles();
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(Queue()->UpLoadTaskCount() == 0, 30000);
    const rzdev::DiskState disk = (*service)->disk(win->uid);
    const rzdev::FolderState* trip = disk.folder(win->caseFolder.toStdString(), "Trip");
    QVERIFY(trip);
    const rzdev::FolderState* day = disk.folder(trip->id, "Day1");
    QVERIFY(day);
    QVERIFY(disk.file(trip->id, "list.txt"));
    QVERIFY(disk.file(day->id, "p.jpg"));
    QCOMPARE(QByteArray::fromStdString(disk.file(day->id, "q.jpg")->sha1),
             TestService::sha1OfFile(caseDir() + "/Trip/Day1/q.jpg"));
}

RZ_TEST_MAIN(PaneUploadTest)
#include "test_paneupload.moc"
