// The task lists' refresh timers tick only while there is something to show: they stop once
// nothing changes, every change of their map (from the GUI thread or a worker's) starts them
// again, and a burst beyond the per-refresh row cap keeps them going until every row shows.
#include "CTaskDispModel.h"
#include "QRZTaskTabWidget.h"
#include "RZDownLoadTaskView.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "Singletons.h"
#include "TaskRows.h"
#include "rztest.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <thread>

using namespace rztest;

namespace {

const int kWaitMs = 20000;
const char kListed[] = "5";  // the task each case starts with
const char kAdded[] = "6";

CTaskDispModel* TaskDisplay() { return CTaskDispModel::Instance(); }

void Insert(bool upload, const QString& key, const QString& name)
{
    if (upload)
        TaskDisplay()->InsertUploadItem(key, name, "10", TaskType_UpLoad, TaskStatus_Waiting);
    else
        TaskDisplay()->InsertDownLoadItem(key, name, "10", TaskType_DownLoad, TaskStatus_Waiting);
}

void Progress(bool upload, const QString& key, float value)
{
    if (upload)
        TaskDisplay()->UpdateUploadItemProcess(key, value, QString());
    else
        TaskDisplay()->UpdateDownLoadItemProcess(key, value, QString());
}

void Fail(bool upload, const QString& key)
{
    if (upload)
        TaskDisplay()->UpdateUploadTaskStatus(key, TaskStatus_UpLoadFailed);
    else
        TaskDisplay()->UpdateDownloadTaskStatus(key, TaskStatus_DownLoadFailed);
}

void Finish(bool upload, const QString& key)
{
    if (upload)
        TaskDisplay()->MoveUpLoadItemToSuc(key);
    else
        TaskDisplay()->MoveDownLoadItemToSuc(key);
}

void Cancel(bool upload, const QString& key)
{
    if (upload)
        TaskDisplay()->EraseUpLoadItem(key);
    else
        TaskDisplay()->EraseDownLoadItem(key);
}

bool Ticking(const RZTaskListView* list) { return list->RefreshTimer()->isActive(); }

// Goes first of a list's children and changes the model as it goes: the change a worker's
// progress report can make at any moment while the list is destroyed.
class ChangeWhileDestroyed : public QWidget {
public:
    ChangeWhileDestroyed(bool upload, QWidget* list) : QWidget(list), upload(upload) { lower(); }
    ~ChangeWhileDestroyed() override { Insert(upload, kAdded, "b.txt"); }

private:
    const bool upload;
};

// A change of the model and how the list shows it once refreshed.
struct Change {
    std::function<void(bool upload)> make;
    std::function<bool(const RZTaskListView* list)> shown;
};

}  // namespace
Q_DECLARE_METATYPE(Change)

class TaskListIdleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RZTaskViewWidget> panel;

    RZTaskListView* list(bool upload) const
    {
        return upload ? static_cast<RZTaskListView*>(panel->TabWidget()->UpLoadList())
                      : static_cast<RZTaskListView*>(panel->TabWidget()->DownLoadList());
    }


    // Both lists settled: nothing left to show, so neither ticks.
    static bool settled(const RZTaskListView* a, const RZTaskListView* b) { return !Ticking(a) && !Ticking(b); }

private slots:
    void init()
    {
        ClearTasks();
        panel = std::make_unique<RZTaskViewWidget>();
    }

    void cleanup()
    {
        panel.reset();
        ClearTasks();
    }

    void stillListsStopTicking_data();
    void stillListsStopTicking();
    void changesWakeTheirList_data();
    void changesWakeTheirList();
    void rowsBeyondTheCapAllShow();
    void listDestroyedWhileItsModelChanges_data();
    void listDestroyedWhileItsModelChanges();
};

void TaskListIdleTest::stillListsStopTicking_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing listed") << "none" << 0;
    QTest::newRow("a waiting task") << "waiting" << 1;
    // Its list resets the progress of a failed task at every refresh: that must not count as
    // a change, or the list would tick for as long as the task stays failed.
    QTest::newRow("a failed task") << "failed" << 1;
    QTest::newRow("a finished task") << "finished" << 0;
}

void TaskListIdleTest::stillListsStopTicking()
{
    QFETCH(QString, state);
    QFETCH(int, rows);
    for (bool upload : {true, false}) {
        if (state == "none")
            continue;
        Insert(upload, kListed, "a.txt");
        Progress(upload, kListed, 0.5f);
        if (state == "failed")
            Fail(upload, kListed);
        if (state == "finished")
            Finish(upload, kListed);
    }
    RZTaskListView* uploads = list(true);
    RZTaskListView* downloads = list(false);
    // The first ticks show what is there already.
    QVERIFY(Ticking(uploads) && Ticking(downloads));
    QTRY_VERIFY_WITH_TIMEOUT(settled(uploads, downloads), kWaitMs);
    QVERIFY(!QTest::qWaitFor([&] { return !settled(uploads, downloads); }, 3 * RZUpLoadTaskView::kRefreshMs));
    for (const RZTaskListView* shown : {uploads, downloads}) {
        QCOMPARE(RowKeys(shown).size(), rows);
        if (state == "failed")
            QCOMPARE(LinkText(shown, kListed), QString("点击重试"));
    }
}

void TaskListIdleTest::changesWakeTheirList_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<Change>("change");
    const Change queued{[](bool up) { Insert(up, kAdded, "b.txt"); },
                        [](const RZTaskListView* l) { return l->RowOfKey(kAdded) != nullptr; }};
    const Change progress{[](bool up) { Progress(up, kListed, 0.4f); },
                          [](const RZTaskListView* l) { return Progress(l, kListed) == 40; }};
    const Change failed{[](bool up) { Fail(up, kListed); },
                        [](const RZTaskListView* l) { return LinkText(l, kListed) == "点击重试"; }};
    const Change finished{[](bool up) { Finish(up, kListed); },
                          [](const RZTaskListView* l) { return l->RowOfKey(kListed) == nullptr; }};
    const Change cancelled{[](bool up) { Cancel(up, kListed); },
                           [](const RZTaskListView* l) { return l->RowOfKey(kListed) == nullptr; }};
    for (bool upload : {true, false}) {
        const char* side = upload ? "upload" : "download";
        QTest::addRow("%s queued", side) << upload << false << queued;
        QTest::addRow("%s progress", side) << upload << true << progress;
        QTest::addRow("%s failed", side) << upload << true << failed;
        QTest::addRow("%s finished", side) << upload << true << finished;
        QTest::addRow("%s cancelled", side) << upload << false << cancelled;
    }
}

void TaskListIdleTest::changesWakeTheirList()
{
    QFETCH(bool, upload);
    QFETCH(bool, fromWorker);
    QFETCH(Change, change);
    Insert(upload, kListed, "a.txt");
    RZTaskListView* changed = list(upload);
    RZTaskListView* other = list(!upload);
    QTRY_VERIFY_WITH_TIMEOUT(settled(changed, other), kWaitMs);
    QVERIFY(changed->RowOfKey(kListed));
    QSignalSpy otherTicks(other->RefreshTimer(), &QTimer::timeout);

    if (fromWorker)
        std::thread([&] { change.make(upload); }).join();
    else
        change.make(upload);
    QTRY_VERIFY_WITH_TIMEOUT(change.shown(changed), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Ticking(changed), kWaitMs);
    QVERIFY(change.shown(changed));
    // A change of the other direction's map does not wake that list at all.
    QCOMPARE(otherTicks.count(), 0);
}

void TaskListIdleTest::rowsBeyondTheCapAllShow()
{
    // A burst larger than the rows one refresh adds arrives while the list sleeps: it keeps
    // ticking, with no further change, until the last row shows.
    RZTaskListView* downloads = list(false);
    QTRY_VERIFY_WITH_TIMEOUT(!Ticking(downloads), kWaitMs);
    const int count = 2 * RZTaskListView::kMaxRowsAddedPerRefresh + 7;
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        keys << QString::number(100000 + i);  // one length: text order is number order
        Insert(false, keys.last(), QString("f%1").arg(i));
    }
    QTRY_COMPARE_WITH_TIMEOUT(RowKeys(downloads).size(), count, kWaitMs);
    QCOMPARE(RowKeys(downloads), keys);
    QTRY_VERIFY_WITH_TIMEOUT(!Ticking(downloads), kWaitMs);
    QVERIFY(!downloads->RowsPending());
}

void TaskListIdleTest::listDestroyedWhileItsModelChanges_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("due");  // its ticker has a refresh to make
    QTest::newRow("upload, due") << true << true;
    QTest::newRow("upload, asleep") << true << false;
    QTest::newRow("download, due") << false << true;
    QTest::newRow("download, asleep") << false << false;
}

void TaskListIdleTest::listDestroyedWhileItsModelChanges()
{
    // A list's ticker must not reach into the list once the list has begun to go.
    QFETCH(bool, upload);
    QFETCH(bool, due);
    RZTaskListView* doomed = upload ? static_cast<RZTaskListView*>(new RZUpLoadTaskView)
                                    : static_cast<RZTaskListView*>(new RZDownLoadTaskView);
    if (due) {
        Insert(upload, kListed, "a.txt");
        QVERIFY(Ticking(doomed));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!Ticking(doomed), kWaitMs);
    }
    QPointer<QWidget> change = new ChangeWhileDestroyed(upload, doomed);
    delete doomed;
    QVERIFY(change.isNull());
    // The lists that stay still see the change.
    QTRY_VERIFY_WITH_TIMEOUT(list(upload)->RowOfKey(kAdded), kWaitMs);
}

RZ_TEST_MAIN(TaskListIdleTest)
#include "test_tasklistidle.moc"
