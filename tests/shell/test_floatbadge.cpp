// The floating badge: its counters over the display model, drops of local files and folders into
// a picked folder, its menu, double click and dragging, and the settings switch that enables it.
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZFloatWidget.h"
#include "RZLook.h"
#include "RZUploadIntake.h"
#include "RZUserSetDlg.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAction>
#include <QFile>
#include <QTimer>
#include <functional>
#include <QLabel>
#include <QPainterPath>
#include <QHash>
#include <QSet>

using namespace rztest;

namespace {

// Looks up the badge's label by object name; callers dereference the result at once, so every name
// passed must exist under the badge.
QLabel* Part(QWidget* badge, const char* name) { return badge->findChild<QLabel*>(name); }

// What the badge shows: "drop" for the drop picture alone, else "up/down".
QString Shown(RZFloatWidget* badge)
{
    // isVisibleTo asks whether the label would show relative to the badge, so the reading stays
    // meaningful while the badge itself is hidden, as in countersFollowTheQueue.
    const bool drop = Part(badge, "label_StatusPic")->isVisibleTo(badge);
    const bool counters = Part(badge, "label_UpLoadNum")->isVisibleTo(badge);
    // The drop picture and the counters are expected to exclude each other; a mixed state gets its
    // own string so it can never match "drop" or a count.
    if (drop == counters)
        return "both or neither";
    if (drop)
        return "drop";
    // The two counter texts joined, e.g. "3" uploads and "4" downloads read as "3/4".
    return Part(badge, "label_UpLoadNum")->text() + "/" + Part(badge, "label_DownLoadNum")->text();
}

// Builds the smallest action the queue accepts: the file record mirrors the path, and the length
// "1" only has to be non-empty for these cases.
_ActionInfo Request(EnumTaskType type, const QString& path, bool isFolder = false)
{
    _ActionInfo action;
    action.type = type;
    action.isFolder = isFolder;
    action.path = path;
    action.file.name = path;
    action.file.isDir = isFolder;
    action.file.length = "1";
    return action;
}

// Texts are kept untrimmed, so menuEntries compares the padded captions exactly.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << action->text();
    return texts;
}

// Delivers the mouse event synchronously, with the local position derived from the global one;
// held is the button state during the event, which decides whether a move drags.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A display-model change carried as a data column; Q_DECLARE_METATYPE below, outside the
// namespace, lets addColumn and QFETCH handle it.
typedef std::function<void(CTaskDispModel*)> DisplayOp;

}  // namespace
Q_DECLARE_METATYPE(DisplayOp)

class FloatBadgeTest : public QObject {
    Q_OBJECT

    SignedInWindow f;

    // Each case gets its own local folder, numbered by the fixture's case counter.
    QString caseDir() const { return f.service->localDir() + QString("/case%1").arg(f.caseNumber); }
    RZFloatWidget* badge() const { return f.window->FloatWidget(); }

    // Drags the URLs onto the badge and drops them; whether the badge took the drop.
    bool dropOnBadge(const QList<QUrl>& urls)
    {
        // The MIME data outlives all three events. If the enter event is refused, no move or drop
        // is sent and false is returned; otherwise the result is whether the drop event itself was
        // accepted.
        std::unique_ptr<QMimeData> data(UriList(urls));
        const QPoint at = badge()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(badge(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(badge(), &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(badge(), &drop);
        return drop.isAccepted();
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        // Enabled before each case so closing the window shows the badge; badgeSwitch sets its own
        // value afterwards.
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(true);
        QVERIFY(f.NewTransferCase());
    }

    void cleanup() { f.EndTransferCase(); }

    void counters_data();
    void counters();
    void countersFollowTheQueue();
    void countersFollowEveryChange_data();
    void countersFollowEveryChange();
    void drops_data();
    void drops();
    void questionComesAfterTheDrop();
    void droppedTreeReachesTheService();
    void menuEntries_data();
    void menuEntries();
    void doubleClickAndDragging();
    void badgeSwitch_data();
    void badgeSwitch();
    void captionClearOfOutline_data();
    void captionClearOfOutline();
};

// Waiting and failed uploads count alike, e.g. 2 + 1 uploads and 4 downloads read "3/4"; folder
// creations and moves never count, so alone they leave the drop picture.
void FloatBadgeTest::counters_data()
{
    QTest::addColumn<int>("uploads");
    QTest::addColumn<int>("failedUploads");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<int>("uncounted");  // folder creations and moves have no rows
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing listed") << 0 << 0 << 0 << 0 << "drop";
    QTest::newRow("one failed upload") << 0 << 1 << 0 << 0 << "1/0";
    QTest::newRow("downloads only") << 0 << 0 << 3 << 0 << "0/3";
    QTest::newRow("waiting and failed alike") << 2 << 1 << 4 << 0 << "3/4";
    QTest::newRow("folders and moves alone") << 0 << 0 << 0 << 3 << "drop";
    QTest::newRow("folders and moves beside a file") << 1 << 0 << 0 << 3 << "1/0";
}

void FloatBadgeTest::counters()
{
    QFETCH(int, uploads);
    QFETCH(int, failedUploads);
    QFETCH(int, downloads);
    QFETCH(int, uncounted);
    QFETCH(QString, shown);
    for (int i = 0; i < uploads + failedUploads; ++i) {
        // The id is taken before the add so the failed status lands on the row of the task just
        // queued; the first failedUploads tasks are the failed ones.
        const int id = TaskQueue()->NextTaskId();
        TaskQueue()->AddTaskToDuelingListLast(Request(TaskType_UpLoad, caseDir() + QString("/u%1").arg(i)));
        if (i < failedUploads)
            CTaskDispModel::Instance()->UpdateUploadTaskStatus(QString::number(id), TaskStatus_UpLoadFailed);
    }
    for (int i = 0; i < downloads; ++i)
        TaskQueue()->AddTaskToDuelingListLast(Request(TaskType_DownLoad, QString("d%1.txt").arg(i)));
    // Even indexes queue folder uploads and odd ones moves, e.g. three give upload, move, upload.
    for (int i = 0; i < uncounted; ++i)
        TaskQueue()->AddTaskToDuelingListLast(
            Request(i % 2 ? TaskType_Move : TaskType_UpLoad, caseDir() + QString("/dir%1").arg(i), true));
    // Refreshes at once instead of waiting for the badge's timer.
    badge()->FreshShowTask();
    QCOMPARE(Shown(badge()), shown);
}

// The badge's own timer keeps it current, also while it is hidden.
void FloatBadgeTest::countersFollowTheQueue()
{
    // The window is still shown, so the badge is hidden while its counters are read through Shown.
    QVERIFY(!badge()->isVisible());
    QCOMPARE(badge()->FreshTimer()->interval(), RZFloatWidget::kFreshIntervalMs);
    QCOMPARE(Shown(badge()), QString("drop"));
    TaskQueue()->AddTaskToDuelingListLast(Request(TaskType_UpLoad, caseDir() + "/a.txt"));
    TaskQueue()->AddTaskToDuelingListLast(Request(TaskType_DownLoad, "b.txt"));
    // No explicit refresh here: only the badge's timer can bring the counters to "1/1" and back.
    QTRY_COMPARE_WITH_TIMEOUT(Shown(badge()), QString("1/1"), 5000);
    ClearTasks();
    QTRY_COMPARE_WITH_TIMEOUT(Shown(badge()), QString("drop"), 5000);
}

void FloatBadgeTest::countersFollowEveryChange_data()
{
    // Each case starts from uploads "901", "902" and downloads "903", "904": "2/2".
    QTest::addColumn<DisplayOp>("change");
    QTest::addColumn<QString>("shown");
    using M = CTaskDispModel;
    // Each row's expectation follows from "2/2", e.g. finishing upload "901" leaves one upload,
    // "1/2"; a failed upload stays a row, so "2/2" holds.
    QTest::newRow("upload added") << DisplayOp([](M* m) { m->InsertUploadItem("905", "/e", "1", TaskType_UpLoad, TaskStatus_Waiting); }) << "3/2";
    QTest::newRow("download added") << DisplayOp([](M* m) { m->InsertDownLoadItem("905", "e", "1", TaskType_DownLoad, TaskStatus_Waiting); }) << "2/3";
    QTest::newRow("upload finished") << DisplayOp([](M* m) { m->MoveUpLoadItemToSuc("901"); }) << "1/2";
    QTest::newRow("download finished") << DisplayOp([](M* m) { m->MoveDownLoadItemToSuc("903"); }) << "2/1";
    QTest::newRow("download cancelled") << DisplayOp([](M* m) { m->EraseDownLoadItem("904"); }) << "2/1";
    QTest::newRow("uploads cleared") << DisplayOp([](M* m) { m->ClearAllUpLoadTask(); }) << "0/2";
    QTest::newRow("everything cleared") << DisplayOp([](M* m) { m->ClearAllUpLoadTask(); m->ClearAllDownLoadTask(); }) << "drop";
    QTest::newRow("failed upload still counted") << DisplayOp([](M* m) { m->UpdateUploadTaskStatus("902", TaskStatus_UpLoadFailed); }) << "2/2";
}

// The badge's timer runs only while the counted rows change: it is still once they stay as
// they are, and every change starts it again.
void FloatBadgeTest::countersFollowEveryChange()
{
    QFETCH(DisplayOp, change);
    QFETCH(QString, shown);
    CTaskDispModel* model = CTaskDispModel::Instance();
    QTimer* timer = badge()->FreshTimer();
    // The timer must first run down from earlier activity; the next line then proves it stays off
    // for three intervals while nothing changes.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 10000);
    QVERIFY(!QTest::qWaitFor([timer] { return timer->isActive(); }, 3 * RZFloatWidget::kFreshIntervalMs));

    // Rows go straight into the display model, without tasks in the queue.
    for (const char* key : {"901", "902"})
        model->InsertUploadItem(key, QString("/up/") + key, "1", TaskType_UpLoad, TaskStatus_Waiting);
    for (const char* key : {"903", "904"})
        model->InsertDownLoadItem(key, key, "1", TaskType_DownLoad, TaskStatus_Waiting);
    QTRY_COMPARE_WITH_TIMEOUT(Shown(badge()), QString("2/2"), 10000);
    // Settled at "2/2" before the change, so any restart of the timer is due to the change alone.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 10000);

    change(model);
    QTRY_COMPARE_WITH_TIMEOUT(Shown(badge()), shown, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 10000);
    // Checked again after the timer stopped: the last refresh kept the value.
    QCOMPARE(Shown(badge()), shown);
    // Clears the rows inserted directly so the next data row starts from an empty model.
    model->ClearAllUpLoadTask();
    model->ClearAllDownLoadTask();
}

void FloatBadgeTest::drops_data()
{
    // "~" is the case folder; "queued:" marks a path queued before the drop.
    QTest::addColumn<QStringList>("urls");
    // Each queued line reads "kind path [serverPath] pid=…", with a trailing 1 when the task's
    // length equals the local file's size. Top-level entries carry no server path and the picked
    // folder as parent; nested ones carry their parent's server path and no parent id.
    QTest::addColumn<bool>("accept");  // the answer to the folder question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("queued");  // "@" is the chosen folder's server path
    QTest::addColumn<int>("messages");
    const QString dest = "pid=DEST";
    QTest::newRow("a file") << QStringList{"~/a.txt"} << true << true
                            << QStringList{"file ~/a.txt [] " + dest + " 1"} << 0;
    // Top/ holds a.txt, hidden entries, b/ with c.txt, d/e.txt, a link to a.txt and a link
    // back up to Top: neither link is followed, so the loop ends.
    QTest::newRow("a folder tree") << QStringList{"~/Top"} << true << true
                                   << QStringList{"dir ~/Top [] " + dest,
                                                  "dir ~/Top/b [@/Top] pid=",
                                                  "dir ~/Top/b/d [@/Top/b] pid=",
                                                  "file ~/Top/b/d/e.txt [@/Top/b/d] pid= 1",
                                                  "file ~/Top/b/c.txt [@/Top/b] pid= 1",
                                                  "file ~/Top/a.txt [@/Top] pid= 1"}
                                   << 0;
    QTest::newRow("a link loop alone") << QStringList{"~/Loop"} << true << true
                                       << QStringList{"dir ~/Loop [] " + dest} << 0;
    // Its path names a local file that exists: still not a local file.
    QTest::newRow("an http URL") << QStringList{"http://example.invalid~/a.txt"} << true << false << QStringList()
                                 << 0;
    QTest::newRow("other schemes") << QStringList{"ftp://example.invalid/a.txt", "smb://host/share/a.txt"} << true
                                   << false << QStringList() << 0;
    QTest::newRow("a missing path") << QStringList{"~/none.txt"} << true << false << QStringList() << 0;
    QTest::newRow("mixed: only the local file")
        << QStringList{"http://example.invalid~/b.txt", "~/none.txt", "~/a.txt"} << true << true
        << QStringList{"file ~/a.txt [] " + dest + " 1"} << 0;
    // a.txt is queued beforehand, so the drop skips it with one message and queues only b.txt.
    QTest::newRow("file already queued") << QStringList{"queued:~/a.txt", "~/a.txt", "~/b.txt"} << true << true
                                         << QStringList{"file ~/b.txt [] " + dest + " 1"} << 1;
    QTest::newRow("folder already queued: no test for folders")
        << QStringList{"queued:~/Loop", "~/Loop"} << true << true << QStringList{"dir ~/Loop [] " + dest} << 0;
    // Cancelling the folder question queues nothing, for files and folders alike.
    QTest::newRow("question cancelled") << QStringList{"~/a.txt", "~/Top"} << false << true << QStringList() << 0;
}

void FloatBadgeTest::drops()
{
    QFETCH(QStringList, urls);
    QFETCH(bool, accept);
    QFETCH(bool, asked);
    QFETCH(QStringList, queued);
    QFETCH(int, messages);
    const QString rel = QString("case%1").arg(f.caseNumber);
    f.service->makeTree({rel + "/a.txt", rel + "/b.txt", rel + "/Top/a.txt", rel + "/Top/.hidden.txt",
                       rel + "/Top/.hdir/x.txt", rel + "/Top/b/c.txt", rel + "/Top/b/d/e.txt", rel + "/Loop/"});
    const QString base = caseDir();
    // QFile::link(target, link): Top/b/loop points back up to Top, linked.txt to Top/a.txt, and
    // Loop/again to Loop itself.
    QVERIFY(QFile::link(base + "/Top", base + "/Top/b/loop"));
    QVERIFY(QFile::link(base + "/Top/a.txt", base + "/Top/b/linked.txt"));
    QVERIFY(QFile::link(base + "/Loop", base + "/Loop/again"));
    // The destination is not the folder the pane shows: the drop goes where the user picked.
    const QString destId = QString::fromStdString(f.server().addFolder(f.uid, f.caseFolder.toStdString(), "dest"));
    // Relists so the data manager knows the new folder and can give its path for the "@"
    // replacement.
    f.Relist();
    const QString destPath = CRZDataMgr::InitInstance()->GetDirPath(destId);
    QVERIFY(!destPath.isEmpty());
    // Kept to show the drop folder changes only when a pick is accepted.
    const QString dirIdBefore = badge()->DropDirId();

    QList<QUrl> list;
    // Each URL is taken by value because replace changes it in place. "queued:" entries have their
    // 7-character prefix stripped and are queued directly instead of dropped.
    for (QString url : urls) {
        if (url.startsWith("queued:")) {
            TaskQueue()->AddTaskToDuelingListLast(Request(TaskType_UpLoad, url.mid(7).replace("~", base)));
            continue;
        }
        // Only "~" paths become file URLs; the others parse as given, so the http row's path
        // embeds the real local path yet keeps its scheme.
        list << (url.startsWith("~") ? QUrl::fromLocalFile(url.replace("~", base)) : QUrl(url.replace("~", base)));
    }
    f.messages->clear();
    // Taken after the "queued:" tasks, so TasksSince lists only what the drop produced.
    const int mark = TaskQueue()->NextTaskId();
    rztest::ModalDriver<QMoveFileDlg> picker([&](QMoveFileDlg* dlg) {
        dlg->Tree()->setCurrentItem(dlg->Tree()->ItemOf(destId));
        if (accept)
            dlg->accept();
        else
            dlg->reject();
    });
    // Waits for the picker, then for the intake to finish, then flushes events, so a late second
    // question would still show in the count.
    QCOMPARE(dropOnBadge(list), asked);
    if (asked)
        QTRY_COMPARE(picker.Driven(), 1);
    QTRY_VERIFY(!f.pane()->GetUploadIntake()->IsBusy());
    QCoreApplication::processEvents();
    QCOMPARE(picker.Driven(), asked ? 1 : 0);

    QStringList got;
    for (const _TaskInfo& task : TasksSince(mark)) {
        QString line = QString("%1 %2 [%3] pid=%4")
                           .arg(task.action.isFolder ? "dir" : "file", task.action.path, task.action.serverPath,
                                task.action.file.pid);
        // QString::number of the comparison gives "1" when the recorded length matches the file on
        // disk, else "0".
        if (!task.action.isFolder)
            line += " " + QString::number(task.action.file.length == QString::number(QFileInfo(task.action.path).size()));
        // The local base is replaced before the destination path and the destination id, so each
        // placeholder matches the expected lines.
        got << line.replace(base, "~").replace(destPath, "@").replace("pid=" + destId, "pid=DEST");
    }
    QCOMPARE(got, queued);
    QCOMPARE(f.messages->count(), messages);
    if (messages)
        QCOMPARE(f.messageTexts().first(), QString("文件已经在上传列表中"));
    // The pick becomes the badge's drop folder only when a question was asked and accepted.
    QCOMPARE(badge()->DropDirId(), accept && asked ? destId : dirIdBefore);
}

// The drag source is left waiting while a drop event runs: the modal question must come later.
void FloatBadgeTest::questionComesAfterTheDrop()
{
    f.service->makeTree({QString("case%1/a.txt").arg(f.caseNumber)});
    bool dropReturned = false;
    bool askedInsideDrop = false;
    bool framelessChild = false;
    rztest::ModalDriver<QMoveFileDlg> picker([&](QMoveFileDlg* dlg) {
        // dropRetured is set only after dropOnBadge returns, so a picker run from inside the drop
        // event sees it still false.
        askedInsideDrop = !dropReturned;
        // The picker must be a child of the badge and frameless.
        framelessChild = dlg->parentWidget() == badge() && (dlg->windowFlags() & Qt::FramelessWindowHint);
        dlg->reject();
    });
    QVERIFY(dropOnBadge({QUrl::fromLocalFile(caseDir() + "/a.txt")}));
    dropReturned = true;
    // A second drop while the first one's question is pending is refused.
    QVERIFY(!dropOnBadge({QUrl::fromLocalFile(caseDir() + "/a.txt")}));
    QTRY_COMPARE(picker.Driven(), 1);
    QVERIFY(!askedInsideDrop);
    QVERIFY(framelessChild);
    // Flushing events shows the refused second drop asked nothing of its own.
    QCoreApplication::processEvents();
    QCOMPARE(picker.Driven(), 1);
    // Once answered, the badge takes drops again.
    QVERIFY(dropOnBadge({QUrl::fromLocalFile(caseDir() + "/a.txt")}));
    QTRY_COMPARE(picker.Driven(), 2);
}

// The worker finds each folder from the badge's requests and creates it under its own name.
void FloatBadgeTest::droppedTreeReachesTheService()
{
    // Top/b/loop links back to Top, so a followed link would add folders below b.
    f.service->makeTree({QString("case%1/Top/a.txt").arg(f.caseNumber), QString("case%1/Top/b/c.txt").arg(f.caseNumber)});
    QVERIFY(QFile::link(caseDir() + "/Top", caseDir() + "/Top/b/loop"));
    rztest::ModalDriver<QMoveFileDlg> picker([&](QMoveFileDlg* dlg) {
        // The pick is the case folder, while the pane is left on the root folder just below.
        dlg->Tree()->setCurrentItem(dlg->Tree()->ItemOf(f.caseFolder));
        dlg->accept();
    });
    f.pane()->SlotFolderClick("0");
    QVERIFY(dropOnBadge({QUrl::fromLocalFile(caseDir() + "/Top")}));
    QTRY_COMPARE(picker.Driven(), 1);
    // Lets the worker dispatch the queued tasks; it must create b under Top itself.
    PauseDispatcher(false);
    QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->UpLoadTaskCount() == 0, 30000);

    const rzdev::DiskState disk = f.server().disk(f.uid);
    const rzdev::FolderState* top = disk.folder(f.caseFolder.toStdString(), "Top");
    QVERIFY(top);
    const rzdev::FolderState* b = disk.folder(top->id, "b");
    QVERIFY(b);
    QVERIFY(disk.file(top->id, "a.txt"));
    QVERIFY(disk.file(b->id, "c.txt"));
    // Counts folders whose parent is Top or b: only b qualifies, so the link created no folder and
    // nothing else was made below Top.
    int foldersBelow = 0;
    for (const rzdev::FolderState& folder : disk.folders)
        foldersBelow += folder.pid == top->id || folder.pid == b->id;
    QCOMPARE(foldersBelow, 1);
}

void FloatBadgeTest::menuEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::newRow("show the window") << 0 << true << QString();
    QTest::newRow("switch account") << 1 << false << "是否切换到Rezmo其他帐户?";
    QTest::newRow("exit") << 2 << false << "是否退出Rezmo帐户?";
}

void FloatBadgeTest::menuEntries()
{
    QFETCH(int, entry);
    QFETCH(bool, windowShown);
    QFETCH(QString, question);
    // With the badge enabled, closing the window brings up the badge.
    f.window->close();
    QVERIFY(badge()->isVisible());
    // Answers every question with 0, so a switch or exit is always declined.
    rztest::ModalAnswerer no(0);
    const QPoint at = badge()->mapToGlobal(QPoint(40, 30));
    // A right press and release inside the badge opens its context menu.
    SendMouse(badge(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    SendMouse(badge(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QMenu* menu = badge()->ContextMenu();
    QVERIFY(menu);
    QCOMPARE(MenuTexts(menu), QStringList({"   显示主界面   ", "   切换帐户   ", "   退出   "}));
    QCOMPARE(menu->styleSheet(), QString(RZLook::Menu::Style));
    QVERIFY(menu->isVisible());
    menu->actions().at(entry)->trigger();
    // Checked at once after the trigger: any question is asked only later, outside the menu's
    // action.
    QVERIFY(!QApplication::activeModalWidget());  // nothing runs inside the menu's action
    menu->close();
    if (question.isEmpty()) {
        QCoreApplication::processEvents();
        QCOMPARE(no.Driven(), 0);
    } else {
        QTRY_COMPARE(no.Driven(), 1);
        QVERIFY2(no.shown.value(0).contains(question), qPrintable(no.shown.value(0)));
    }
    QCOMPARE(f.window->isVisible(), windowShown);
    QCOMPARE(badge()->isVisible(), !windowShown);  // a question answered "no" leaves the badge
    QTRY_VERIFY(!badge()->ContextMenu());            // deleted once closed
}

// Double click brings the window back; the badge, dragged as a whole, comes back where it was left.
void FloatBadgeTest::doubleClickAndDragging()
{
    f.window->close();
    QVERIFY(badge()->isVisible());
    // The badge's starting position.
    QCOMPARE(badge()->pos(), QPoint(1000, 50));
    const QPoint start = badge()->mapToGlobal(QPoint(20, 20));
    // The badge follows the total offset from the press point, not each move's step: (1000, 50)
    // plus (-400, 120) gives (600, 170).
    SendMouse(badge(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(badge(), QEvent::MouseMove, start + QPoint(-300, 40), Qt::NoButton, Qt::LeftButton);
    SendMouse(badge(), QEvent::MouseMove, start + QPoint(-400, 120), Qt::NoButton, Qt::LeftButton);
    SendMouse(badge(), QEvent::MouseButtonRelease, start + QPoint(-400, 120), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(badge()->pos(), QPoint(600, 170));
    // Moving without a button held does not drag.
    SendMouse(badge(), QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    QCOMPARE(badge()->pos(), QPoint(600, 170));

    // Double click restores the window and leaves float mode.
    SendMouse(badge(), QEvent::MouseButtonDblClick, badge()->mapToGlobal(QPoint(20, 20)), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(f.window->isVisible());
    QVERIFY(!badge()->isVisible());
    QVERIFY(!f.window->IsFloatMode());
    // Closing again shows the badge at its dragged place, not at (1000, 50).
    f.window->close();
    QVERIFY(badge()->isVisible());
    QCOMPARE(badge()->pos(), QPoint(600, 170));
}

void FloatBadgeTest::badgeSwitch_data()
{
    // before is the setting on entry; the click in the dialog inverts it, so "switched off" starts
    // true.
    QTest::addColumn<bool>("before");
    QTest::newRow("switched off") << true;
    QTest::newRow("switched on") << false;
}

// The settings dialog's "显示悬浮图标" decides whether closing the window shows the badge.
void FloatBadgeTest::badgeSwitch()
{
    QFETCH(bool, before);
    RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(before);
    QList<bool> checks;
    rztest::ModalDriver<RZUserSetDlg> settings([&](RZUserSetDlg* dlg) {
        auto* check = dlg->findChild<RZCheckLabel*>("label_CheckShowFloatIcon");
        checks << check->IsCheck();
        // Clicks the caption text, not the check box, which must still toggle the check.
        QTest::mouseClick(dlg->findChild<QLabel*>("label_ShowFloatTxt"), Qt::LeftButton);
        checks << check->IsCheck();
        // SlotOk stores the setting, which IsShowFloatPane then reports.
        dlg->SlotOk();
        if (dlg->isVisible())
            dlg->reject();  // never leave the test hanging in the dialog
    });
    f.window->SetUserConfig();
    QCOMPARE(settings.Driven(), 1);
    QCOMPARE(checks, QList<bool>({before, !before}));
    QCOMPARE(RZAppStausInfoMgr::InitInstance()->IsShowFloatPane(), !before);

    f.window->close();
    // Closing the window now shows the badge and enters float mode only when the new setting is
    // on.
    QCOMPARE(badge()->isVisible(), !before);
    QCOMPARE(f.window->IsFloatMode(), !before);
    // Without the badge and without a tray the window stays reachable on the task bar.
    if (before)
        QVERIFY(f.window->isVisible() || f.window->CanHideToTray());
}

// Under our fonts the pictures' captions and glyphs stay clear of its rounded outline: at
// least one pixel of plain fill lies between them all round.
void FloatBadgeTest::captionClearOfOutline_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("size");
    QTest::newRow("拖放上传") << "label_StatusPic" << QSize(67, 18);
    QTest::newRow("上传") << "label_UpLoadPic" << QSize(44, 17);
    QTest::newRow("下载") << "label_DownLoadPic" << QSize(44, 17);
}

void FloatBadgeTest::captionClearOfOutline()
{
    QFETCH(QString, label);
    QFETCH(QSize, size);
    // Converted to ARGB32 so every pixel reads as a QRgb with alpha, whatever the pixmap's format.
    const QImage image =
        Part(badge(), qPrintable(label))->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const int w = image.width(), h = image.height();
    // The image's own pill shape shrunk by "by" on each side, its corner radius half the height
    // less the inset, e.g. 7 for a height of 18 and an inset of 2.
    auto inset = [&](qreal by) {
        QPainterPath path;
        path.addRoundedRect(QRectF(image.rect()).adjusted(by, by, -by, -by), h / 2.0 - by, h / 2.0 - by);
        return path;
    };
    // Ink outside belowRim is taken as the outline; ink inside deep is taken as caption or glyph.
    const QPainterPath belowRim = inset(2), deep = inset(4);
    // Pixels are tested at their centres.
    auto centre = [](int x, int y) { return QPointF(x + 0.5, y + 0.5); };
    // The fill is one even tone, the commonest inside; outline and caption differ from it.
    QHash<QRgb, int> tones;
    // A histogram of tones inside the rim; the most frequent one becomes the fill.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (belowRim.contains(centre(x, y)))
                ++tones[image.pixel(x, y)];
    QRgb fill = 0;
    for (auto it = tones.cbegin(); it != tones.cend(); ++it)
        if (it.value() > tones.value(fill))
            fill = it.key();
    // Ink is any non-transparent pixel whose four channel differences from the fill sum above 24,
    // e.g. a difference of 10 in each channel sums to 40.
    auto inked = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        const int off = qAbs(qRed(c) - qRed(fill)) + qAbs(qGreen(c) - qGreen(fill)) + qAbs(qBlue(c) - qBlue(fill)) +
                        qAbs(qAlpha(c) - qAlpha(fill));
        return qAlpha(c) > 0 && off > 24;
    };
    // Walk the ink that touches the outline: the rim alone, never the caption or the glyph.
    const int from = 0;
    std::vector<QPoint> todo;
    QSet<int> seen;
    // Seeds the walk with every inked pixel outside belowRim, the outline itself.
    for (int y = 0; y < h; ++y)
        for (int x = from; x < w; ++x)
            if (inked(x, y) && !belowRim.contains(centre(x, y)))
                todo.push_back(QPoint(x, y));
    // More than 10 inked pixels deep inside prove the image has a caption at all.
    int caption = 0;
    for (int y = 0; y < h; ++y)
        for (int x = from; x < w; ++x)
            caption += inked(x, y) && deep.contains(centre(x, y));
    QVERIFY2(caption > 10, "no caption found");
    QVERIFY(!todo.empty());
    // Flood fill over 8-connected ink from the outline, each pixel keyed once as y * w + x.
    // Reaching any pixel inside deep means outline and caption touch, with no pixel of plain fill
    // between them.
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (seen.contains(p.y() * w + p.x()))
            continue;
        seen.insert(p.y() * w + p.x());
        QVERIFY2(!deep.contains(centre(p.x(), p.y())), qPrintable(QString("caption touches the outline at %1,%2").arg(p.x()).arg(p.y())));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                // Neighbours outside the image are skipped; only inked ones extend the walk.
                if (q.x() >= from && q.x() < w && q.y() >= 0 && q.y() < h && inked(q.x(), q.y()))
                    todo.push_back(q);
            }
    }
}

RZ_TEST_MAIN(FloatBadgeTest)
#include "test_floatbadge.moc"
