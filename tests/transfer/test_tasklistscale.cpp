// The task lists at a real user's scale: rows are data, so adding a row costs the same at row 10
// and at row 100,000, the window keeps handling its events while a burst of rows pours in, and
// a refresh that finds nothing changed changes nothing on screen.
#include "CTaskDispModel.h"
#include "QRZTaskTabWidget.h"
#include "RZDownLoadTaskView.h"
#include "RZTaskCtrlLabel.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "Singletons.h"
#include "TaskRows.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>

using namespace rztest;

namespace {

// Passed as the timeout of QTRY_VERIFY_WITH_TIMEOUT, which polls its condition and processes
// events between polls until the condition holds or this many milliseconds pass.
const int kFillBoundMs = 120000;  // a hang guard only: a fill takes seconds at most

// All rows in these tests go through this one shared display model instance, whichever list shows
// them.
CTaskDispModel* TaskDisplay() { return CTaskDispModel::Instance(); }

// The key names both the task and its file, so each key gives a distinct row: key 42 inserts task
// "42" for "/tmp/folder/file42.txt", with "100" and a waiting status the same for every row.
void Insert(bool upload, int key)
{
    const QString name = QString("/tmp/folder/file%1.txt").arg(key);
    if (upload)
        TaskDisplay()->InsertUploadItem(QString::number(key), name, "100", TaskType_UpLoad, TaskStatus_Waiting);
    else
        TaskDisplay()->InsertDownLoadItem(QString::number(key), name, "100", TaskType_DownLoad, TaskStatus_Waiting);
}

// Inserts keys first through first + count - 1 in ascending order, and nothing when count is zero
// or less; (true, 100, 10000) inserts keys 100 to 10099.
void InsertRange(bool upload, int first, int count)
{
    for (int key = first; key < first + count; ++key)
        Insert(upload, key);
}

// Counts what the rows' viewport is given to lay out: children added or polished, layout requests.
class ViewportWork : public QObject {
public:
    // Installed on construction and not parented, so a stack instance counts only the events that
    // reach the viewport during its own scope.
    explicit ViewportWork(QWidget* viewport) { viewport->installEventFilter(this); }
    int events = 0;

protected:
    // Returns false so every event still reaches the viewport: counting never changes what the
    // view does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::LayoutRequest:
            ++events;
            break;
        default:
            break;
        }
        return false;
    }
};

// Counts every cell, in every column of every top-level item, that has a widget set on it; a list
// that draws its rows from data keeps this flat as rows are added.
int ItemWidgets(const RZTaskListView* list)
{
    int widgets = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int column = 0; column < list->columnCount(); ++column)
            widgets += list->itemWidget(list->topLevelItem(i), column) != nullptr;
    return widgets;
}

int ViewportChildWidgets(const RZTaskListView* list)
{
    // Direct children only, so widgets nested inside another viewport widget are not counted
    // again.
    return list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
}

// Refreshes until every item has its row, then lets the view lay out and draw them.
void ShowAll(RZTaskListView* list)
{
    // One refresh can leave rows pending, so it repeats until RowsPending is false; the do-while
    // makes at least one refresh even when nothing was pending.
    do
        list->FreshShowTask();
    while (list->RowsPending());
    // Posted layout requests are delivered first so the synchronous repaint draws rows already
    // laid out.
    QCoreApplication::sendPostedEvents();
    list->viewport()->repaint();
}

// Until the view has drawn what it had pending.
void Settle(RZTaskListView* list)
{
    // Each round puts a fresh counter on the viewport and delivers what is queued; a round in
    // which the viewport gets none of the counted events means it has settled, and 100 rounds
    // bound the wait.
    for (int round = 0; round < 100; ++round) {
        ViewportWork work(list->viewport());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (work.events == 0)
            return;
    }
    QFAIL("the view never settled");
}

struct AddCost {
    int viewportEvents;
    int itemWidgets;
    int viewportWidgets;
};

// The counter spans both the insert and the refresh, so viewportEvents is the layout work for the
// whole batch, while the widget counts are read once it is done.
AddCost AddRows(RZTaskListView* list, bool upload, int first, int count)
{
    ViewportWork work(list->viewport());
    InsertRange(upload, first, count);
    ShowAll(list);
    return {work.events, ItemWidgets(list), ViewportChildWidgets(list)};
}

}  // namespace

class TaskListScaleTest : public QObject {
    Q_OBJECT


    static RZTaskListView* ListOf(RZTaskViewWidget& panel, bool upload)
    {
        // Switching to the page named by the button text comes before the list is returned, so the
        // list is on the visible page.
        panel.ShowTabs(upload ? "上传" : "下载");
        return upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                      : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
    }

    // Shared data for the data-driven tests: each runs once for uploads and once for downloads.
    static void sides()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

private slots:
    void init() { ClearTasks(); }
    void cleanup() { ClearTasks(); }

    void addingRowsAddsNoWidgets_data() { sides(); }
    void addingRowsAddsNoWidgets()
    {
        QFETCH(bool, upload);
        RZTaskViewWidget panel;
        ShowPanel(panel);
        RZTaskListView* list = ListOf(panel, upload);
        // Measured before any task row exists; its viewportEvents is 0 because nothing was added.
        const AddCost empty{0, ItemWidgets(list), ViewportChildWidgets(list)};
        const AddCost ten = AddRows(list, upload, 1, 10);
        // Keys 100 to 10099 do not collide with the earlier keys 1 to 10.
        const AddCost many = AddRows(list, upload, 100, 10000);
        // The extra 1 is the header row that holds the list's one link label.
        QCOMPARE(list->topLevelItemCount(), 1 + 10 + 10000);
        // The first row's "取消所有" is the list's one widget, however many rows follow.
        QCOMPARE(empty.itemWidgets, 1);
        QCOMPARE(ten.itemWidgets, 1);
        QCOMPARE(many.itemWidgets, 1);
        QCOMPARE(many.viewportWidgets, empty.viewportWidgets);
        // A batch of 10,000 rows costs the viewport the same events as a batch of 10, so the cost
        // does not grow with the number of rows.
        QCOMPARE(many.viewportEvents, ten.viewportEvents);
        // What a widget per row would have drawn is drawn from the row's data.
        QCOMPARE(LinkText(list, "10099"), QString("取消"));
        QVERIFY(LinkPixels(list, "10099", kLinkBlue) > 0);
    }

    void fillsAHundredThousandRows()
    {
        RZTaskViewWidget panel;
        ShowPanel(panel);
        RZTaskListView* list = ListOf(panel, true);
        const int count = 100000;
        // Every row is already in the model before the timers start; the list turns them into rows
        // while QTRY processes events.
        InsertRange(true, 1, count);
        // The window's other timers keep firing while the rows pour in.
        QList<int> rowsSeen;
        QTimer other;
        // An interval of 0 makes the timer fire on each pass of the event loop, sampling the
        // task-row count without the header row.
        other.setInterval(0);
        connect(&other, &QTimer::timeout, [&] { rowsSeen << list->topLevelItemCount() - 1; });
        QElapsedTimer clock;
        clock.start();
        other.start();
        QTRY_VERIFY_WITH_TIMEOUT(list->topLevelItemCount() == 1 + count && !list->RowsPending(), kFillBoundMs);
        other.stop();
        qInfo("%d rows in %lld ms", count, static_cast<long long>(clock.elapsed()));
        // A sample strictly between 0 and count proves the event loop ran while the list was only
        // partly filled, so the fill did not happen in one blocking call.
        QVERIFY(std::any_of(rowsSeen.begin(), rowsSeen.end(), [&](int rows) { return rows > 0 && rows < count; }));
        QCOMPARE(ItemWidgets(list), 1);
        QCOMPARE(panel.UpLoadButton()->text(), QString("上传:%1").arg(count));
        // The last row must be in the viewport before its drawn link can be read and counted in
        // pixels.
        list->scrollToBottom();
        QCOMPARE(LinkText(list, QString::number(count)), QString("取消"));
        QVERIFY(LinkPixels(list, QString::number(count), kLinkBlue) > 0);
    }

    void unchangedRefreshChangesNothing_data() { sides(); }
    void unchangedRefreshChangesNothing()
    {
        QFETCH(bool, upload);
        RZTaskViewWidget panel;
        ShowPanel(panel);
        RZTaskListView* list = ListOf(panel, upload);
        InsertRange(upload, 1, 2000);
        // Every seventh key from 1 gets half progress, so key 8 shows 50; every eleventh key from
        // 3 fails, so key 3 shows the retry text, and key 36 is in both sets.
        for (int key = 1; key <= 2000; key += 7) {
            if (upload)
                TaskDisplay()->UpdateUploadItemProcess(QString::number(key), 0.5f, QString());
            else
                TaskDisplay()->UpdateDownLoadItemProcess(QString::number(key), 0.5f, QString());
        }
        for (int key = 3; key <= 2000; key += 11) {
            if (upload)
                TaskDisplay()->UpdateUploadTaskStatus(QString::number(key), TaskStatus_UpLoadFailed);
            else
                TaskDisplay()->UpdateDownloadTaskStatus(QString::number(key), TaskStatus_DownLoadFailed);
        }
        ShowAll(list);
        QCOMPARE(LinkText(list, "3"), QString("点击重试"));
        QCOMPARE(Progress(list, "8"), 50);
        // Settling first keeps the view's earlier work out of the spies and the counter created
        // below.
        Settle(list);

        QAbstractItemModel* model = list->model();
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy laidOut(model, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        ViewportWork work(list->viewport());
        // The revision is read before the refreshes so any stored change would show as a different
        // number.
        const quint64 revision = upload ? TaskDisplay()->UpLoadRevision() : TaskDisplay()->DownLoadRevision();
        list->FreshShowTask();
        // The second refresh checks that a repeat refresh is also a no-op, not just the first one
        // after showing.
        list->FreshShowTask();
        // Any deferred work is delivered before the counts are read, so a change posted by a
        // refresh would still be caught.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(laidOut.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(work.events, 0);
        // Resetting the failed rows' progress stored nothing new either.
        QCOMPARE(upload ? TaskDisplay()->UpLoadRevision() : TaskDisplay()->DownLoadRevision(), revision);
    }
};

RZ_TEST_MAIN(TaskListScaleTest)
#include "test_tasklistscale.moc"
