// Local files and folders dropped on the row view: which drags it takes, what a drop queues and
// in which order, and what reaches the stand-in service.
#include "QRZTaskTabWidget.h"
#include "RZTaskViewWidget.h"
#include "RZUploadIntake.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QDir>
#include <QFile>
#include <QMimeData>

using namespace rztest;

namespace {

// Turns a local path into the file URL a drop carries.
QUrl Local(const QString& path) { return QUrl::fromLocalFile(path); }

}  // namespace

// All tests share one SignedInWindow fixture, started once; each test gets a new case folder from
// init and gives it back in cleanup.
class DropsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QString casePath;  // the case folder's server path

    // The local folder under the service's local directory that has the same name as the case
    // folder, so trees built here can be dropped into it.
    QString caseDir() const { return f.service->localDir() + QString("/case%1").arg(f.caseNumber); }

private slots:
    void initTestCase()
    {
        f.Start();
    }

    void init()
    {
        QVERIFY(f.NewTransferCase());
        casePath = "/case" + QString::number(f.caseNumber);
    }

    void cleanup() { f.EndTransferCase(); }

    void dragsTakenOnlyOverOwnRows();
    void droppedTreeIsQueuedFolderFirst();
    void droppedTreeReachesTheService();
    void droppedFolderAvoidsShownNames();
    void dropEdges_data();
    void dropEdges();
    void largeFolderIsQueuedInSlices();
};

void DropsTest::dragsTakenOnlyOverOwnRows()
{
    const QString file = f.service->makeFile(QString("case%1/a.txt").arg(f.caseNumber), "a");
    QVERIFY(DragAndDrop(f.rows(), {Local(file)}, false));
    f.pane()->SlotFolderClick("回收站");
    QVERIFY(!DragAndDrop(f.rows(), {Local(file)}, false));
    f.pane()->SlotFolderClick(f.caseFolder);
    QVERIFY(DragAndDrop(f.rows(), {Local(file)}, false));

    // Plain text without a URL list is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.rows()->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

// Top/ holds a.txt, a hidden file, a hidden folder, b/ with c.txt, a link to a.txt, a link
// back up to Top (a loop) and d/ with e.txt.
static QString MakeDroppedTree(TestService& service, const QString& root)
{
    // makeTree takes paths relative to the service's local directory, so the root is first made
    // relative; the entry ending in "/" creates Top itself.
    const QString rel = QDir(service.localDir()).relativeFilePath(root);
    service.makeTree({rel + "/Top/", rel + "/Top/a.txt", rel + "/Top/.hidden.txt", rel + "/Top/.hdir/x.txt",
                      rel + "/Top/b/c.txt", rel + "/Top/b/d/e.txt"});
    const QString top = root + "/Top";
    // The symbolic links are made after the tree exists: b/loop points back to Top, and
    // b/linked.txt points to a.txt.
    QFile::link(top, top + "/b/loop");
    QFile::link(top + "/a.txt", top + "/b/linked.txt");
    return top;
}

void DropsTest::droppedTreeIsQueuedFolderFirst()
{
    const QString top = MakeDroppedTree(*f.service, caseDir());
    f.pane()->ShowTaskTabs("下载");
    // Task ids rise one by one, so keeping the next id lets TasksSince return only the tasks this
    // drop queued.
    const int mark = TaskQueue()->NextTaskId();
    QVERIFY(DragAndDrop(f.rows(), {Local(top)}));
    // The intake may still be queueing after the drop returns, so the check waits until it is no
    // longer busy.
    QTRY_VERIFY(!f.pane()->GetUploadIntake()->IsBusy());

    const QString cs = casePath;
    // The expected list lists every folder first, outer before inner, and then the files, deepest
    // first. Only Top carries the case folder as its pid. The others carry an empty pid and name
    // their parent by the server path in brackets. Hidden entries and links do not appear.
    QCOMPARE(TaskLines(TasksSince(mark), top),
             QStringList({"dir ~/Top [] pid=" + f.caseFolder,
                          "dir ~/b [" + cs + "/Top] pid=",
                          "dir ~/b/d [" + cs + "/Top/b] pid=",
                          "file ~/b/d/e.txt [" + cs + "/Top/b/d] pid=",
                          "file ~/b/c.txt [" + cs + "/Top/b] pid=",
                          "file ~/a.txt [" + cs + "/Top] pid="}));
    // The last task is a.txt. It names the local file by its full path and gives its size as a
    // decimal string.
    const _TaskInfo file = TasksSince(mark).back();
    QCOMPARE(file.action.file.name, top + "/a.txt");
    QCOMPARE(file.action.file.length, QString::number(QFileInfo(top + "/a.txt").size()));
    // The upload list is index 0 of the tab widget; the drop moves to it from the "下载" tabs shown
    // before.
    QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), 0);
}

void DropsTest::droppedTreeReachesTheService()
{
    const QString top = MakeDroppedTree(*f.service, caseDir());
    QVERIFY(DragAndDrop(f.rows(), {Local(top)}));
    // Unpausing the dispatcher lets the queued uploads run against the service; thirty seconds
    // allows for the whole tree.
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->UpLoadTaskCount() == 0, 30000);

    const rzdev::DiskState disk = f.server().disk(f.uid);
    // Folders on the service are found by parent id and name, one level at a time from the case
    // folder down.
    const rzdev::FolderState* topDir = disk.folder(f.caseFolder.toStdString(), "Top");
    QVERIFY(topDir);
    const rzdev::FolderState* b = disk.folder(topDir->id, "b");
    QVERIFY(b);
    const rzdev::FolderState* d = disk.folder(b->id, "d");
    QVERIFY(d);
    struct Expected {
        std::string dir;
        const char* name;
        QString local;
    };
    for (const Expected& e : {Expected{topDir->id, "a.txt", top + "/a.txt"}, Expected{b->id, "c.txt", top + "/b/c.txt"},
                              Expected{d->id, "e.txt", top + "/b/d/e.txt"}}) {
        const rzdev::FileState* stored = disk.file(e.dir, e.name);
        QVERIFY2(stored, e.name);
        // Comparing the stored SHA-1 with the local file's checks that the content arrived, not
        // just the name.
        QCOMPARE(QByteArray::fromStdString(stored->sha1), TestService::sha1OfFile(e.local));
    }
    // Nothing hidden, no link and no loop reached the service.
    int foldersBelowTop = 0;
    for (const rzdev::FolderState& folder : disk.folders)
        foldersBelowTop += folder.pid == topDir->id || folder.pid == b->id || folder.pid == d->id;
    // Below Top only b and d may exist; the hidden folder and the loop link would raise this
    // count.
    QCOMPARE(foldersBelowTop, 2);
    int filesBelowTop = 0;
    for (const rzdev::FileState& stored : disk.files)
        filesBelowTop += stored.dirId == topDir->id || stored.dirId == b->id || stored.dirId == d->id;
    // Only a.txt, c.txt and e.txt may be stored; the hidden file or the linked file would raise
    // this count.
    QCOMPARE(filesBelowTop, 3);
}

void DropsTest::droppedFolderAvoidsShownNames()
{
    f.server().addFolder(f.uid, f.caseFolder.toStdString(), "Photos");
    f.server().addFolder(f.uid, f.caseFolder.toStdString(), "Photos(1)");
    // Relist makes the rows show the two folders just added on the service, so the name chosen for
    // the drop has to avoid them.
    f.Relist();
    f.service->makeTree({QString("case%1/Photos/x.jpg").arg(f.caseNumber)});
    const int mark = TaskQueue()->NextTaskId();
    QVERIFY(DragAndDrop(f.rows(), {Local(caseDir() + "/Photos")}));
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    QCOMPARE(int(tasks.size()), 2);
    // "Photos" and "Photos(1)" are taken, so the dropped folder is queued under "Photos(2)". The
    // folder task comes first, then the one file, whose server path is the new folder.
    QCOMPARE(tasks[0].action.path, caseDir() + "/Photos/Photos(2)");
    QCOMPARE(tasks[1].action.serverPath, casePath + "/Photos(2)");
}

void DropsTest::dropEdges_data()
{
    // "messages" is how many notices the drop shows, and "uploadTab" is whether the task panel
    // ends on the upload tab.
    QTest::addColumn<QStringList>("urls");  // "~" is the case folder; "queued:" marks a path queued first
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("uploadTab");
    QTest::newRow("empty folder") << QStringList{"~/empty/"} << QStringList{"dir ~/empty/empty"} << 0 << true;
    // a.txt was dropped earlier, so dropping it again queues only b.txt and shows one notice.
    QTest::newRow("file already queued")
        << QStringList{"queued:~/a.txt", "~/a.txt", "~/b.txt"} << QStringList{"file ~/b.txt"} << 1 << true;
    // Nothing after the empty URL is queued, and the panel stays on the "下载" tab even though a.txt
    // went in.
    QTest::newRow("empty path ends the drop")
        << QStringList{"~/a.txt", "", "~/b.txt"} << QStringList{"file ~/a.txt"} << 0 << false;
    // The URL that is not local is passed over, and the local file after it is still queued.
    QTest::newRow("remote URL skipped")
        << QStringList{"http://example.invalid/etc/passwd", "~/b.txt"} << QStringList{"file ~/b.txt"} << 0 << true;
    // A path with no file behind it is still queued, with length "0", which the check marks with a
    // trailing " 0".
    QTest::newRow("path naming nothing") << QStringList{"~/none.txt"} << QStringList{"file ~/none.txt 0"} << 0 << true;
}

void DropsTest::dropEdges()
{
    QFETCH(QStringList, urls);
    QFETCH(QStringList, queued);
    QFETCH(int, messages);
    QFETCH(bool, uploadTab);
    const QString base = caseDir();
    f.service->makeTree({QString("case%1/a.txt").arg(f.caseNumber), QString("case%1/b.txt").arg(f.caseNumber),
                       QString("case%1/empty/").arg(f.caseNumber)});
    QList<QUrl> list;
    for (QString url : urls) {
        if (url.startsWith("queued:")) {
            // mid(7) drops the "queued:" prefix. This drop is made at once, before the mark, so
            // its tasks are not counted.
            url = url.mid(7).replace("~", base);
            DragAndDrop(f.rows(), {Local(url)});
            continue;
        }
        if (url.isEmpty())
            list << QUrl();
        else if (url.startsWith("~"))
            list << Local(url.replace("~", base));
        else
            list << QUrl(url);
    }
    f.pane()->ShowTaskTabs("下载");
    // Notices from the earlier drops are cleared, so only this drop's notices are counted.
    f.messages->clear();
    const int mark = TaskQueue()->NextTaskId();
    QVERIFY(DragAndDrop(f.rows(), list));

    QStringList got;
    for (const _TaskInfo& task : TasksSince(mark)) {
        // The case folder's local path is replaced by "~" so the lines match the rows' form.
        QString line = QString("%1 %2").arg(task.action.isFolder ? "dir" : "file", task.action.path).replace(base, "~");
        if (task.action.file.length == "0")
            line += " 0";
        got << line;
    }
    QCOMPARE(got, queued);
    QCOMPARE(f.messages->count(), messages);
    if (messages)
        QCOMPARE(f.messageTexts().first(), QString("文件已经在上传列表中"));
    QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), uploadTab ? 0 : 1);
}

void DropsTest::largeFolderIsQueuedInSlices()
{
    // More entries than one slice takes: the drop returns before all is queued, the event loop
    // runs in between, and the order still holds.
    const int files = RZUploadIntake::kEntriesPerSlice * 2 + 10;
    QStringList entries;
    for (int i = 0; i < files; ++i)
        entries << QString("case%1/Big/f%2.txt").arg(f.caseNumber).arg(i, 4, 10, QChar('0'));
    f.service->makeTree(entries);
    const int mark = TaskQueue()->NextTaskId();
    QVERIFY(DragAndDrop(f.rows(), {Local(caseDir() + "/Big")}));
    // The intake must still be busy when the drop returns, and no more than one slice may be
    // queued by then.
    QVERIFY(f.pane()->GetUploadIntake()->IsBusy());
    const int queuedAtOnce = TaskQueue()->NextTaskId() - mark;
    QVERIFY2(queuedAtOnce <= RZUploadIntake::kEntriesPerSlice, qPrintable(QString::number(queuedAtOnce)));
    QSignalSpy idle(f.pane()->GetUploadIntake(), &RZUploadIntake::SigIdle);
    // SigIdle marks the end of the queueing; QSignalSpy::wait waits five seconds by default.
    QVERIFY(idle.wait());
    const std::vector<_TaskInfo> tasks = TasksSince(mark);
    // The folder's task comes first, so file i is at index i + 1, in name order across the slices.
    QCOMPARE(int(tasks.size()), files + 1);
    for (int i = 0; i < files; ++i)
        QCOMPARE(QFileInfo(tasks[i + 1].action.path).fileName(), QString("f%1.txt").arg(i, 4, 10, QChar('0')));
}

RZ_TEST_MAIN(DropsTest)
#include "test_drops.moc"
