// The task panel: page switching by its buttons and by ShowTabs, the buttons' looks, and the
// row links acting on the queue and the display model: cancel, cancel all and retry.
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZTaskTabWidget.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDownLoadTaskView.h"
#include "RZLook.h"
#include "RZTaskCtrlLabel.h"
#include "RZTaskRowDelegate.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "Singletons.h"
#include "TaskRows.h"
#include "Contrast.h"
#include "rztest.h"

#include <QEnterEvent>
#include <QHash>
#include <cmath>
#include <QMouseEvent>

using namespace rztest;

namespace {

// Each helper here reaches the queue through this accessor, so all tests share one queue.
CRZTaskQueMgr* Queue() { return CRZTaskQueMgr::InitInstance(); }

bool Queued(const QString& key)
{
    // The key string becomes the numeric task id; a non-numeric key becomes 0 through toInt.
    _TaskInfo task;
    return Queue()->GetTask(key.toInt(), task);
}

EnumTaskStatus StatusOf(const QString& key)
{
    _TaskInfo task;
    // GetTask's result is not checked, so this is meaningful only for a key that is still queued.
    Queue()->GetTask(key.toInt(), task);
    return task.status;
}

// The status a failed task of that direction has.
EnumTaskStatus FailedStatus(bool upload) { return upload ? TaskStatus_UpLoadFailed : TaskStatus_DownLoadFailed; }

// The task failed, in the queue and in its row, as a worker would leave it.
void MarkFailed(const QString& key, bool upload)
{
    _TaskInfo task;
    // Only the id is filled in before the status is set in the queue.
    task.id = key.toInt();
    Queue()->SetTaskDueStatus(task, FailedStatus(upload));
    // The display model is updated too, so the queue and the row both show the failure.
    if (upload)
        CTaskDispModel::Instance()->UpdateUploadTaskStatus(key, FailedStatus(upload));
    else
        CTaskDispModel::Instance()->UpdateDownloadTaskStatus(key, FailedStatus(upload));
}

RZTaskListView* ListOf(RZTaskViewWidget& panel, bool upload)
{
    // Unlike ShownList, this switches no page and does not show the panel.
    return upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                  : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
}

// The panel shown on the page of that direction.
RZTaskListView* ShownList(RZTaskViewWidget& panel, bool upload)
{
    // The panel is shown before its page is switched, so the list is laid out and visible.
    ShowPanel(panel);
    panel.ShowTabs(upload ? "上传" : "下载");
    return ListOf(panel, upload);
}

void MoveMouse(QWidget* widget, const QPoint& at)
{
    // A move with no buttons held, sent synchronously, so a cursor change is visible as soon as
    // the call returns.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

void Hover(QWidget* widget, bool enter)
{
    if (enter) {
        // Enter and leave are sent directly, so the hover look changes without the real pointer
        // moving.
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

using rztest::Contrast;

// How well the text drawn in a rectangle of the list stands out: the contrast between the
// rectangle's most common colour (its ground) and the colour that differs most from it.
double DrawnContrast(QWidget* viewport, const QRect& rect)
{
    // Converting to RGB32 gives every pixel the same format, so equal colours count as one key in
    // the hash.
    const QImage image = viewport->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The most frequent colour is taken as the ground; on a tie, whichever colour the hash
    // iterates first wins.
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // Starting at 1 means a rectangle of a single colour returns 1; otherwise the strongest
    // contrast against the ground wins, so anti-aliased edge pixels cannot lower the result.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, Contrast(QColor(it.key()), QColor(ground)));
    return best;
}

}  // namespace

class TaskPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No worker may take the tasks these tests queue.
        QRZWorkingThreadMgr::InitStatnce()->HoldTicks(true);
    }
    void init() { ClearTasks(); }
    void cleanup() { ClearTasks(); }

    void showTabs_data();
    void showTabs();
    void buttonsSwitchPagesAndKeepHover();
    void cancelOneTask_data();
    void cancelOneTask();
    void cancelAll();
    void retryAfterFailure_data();
    void retryAfterFailure();
    void linkClicksActOnTheirRow_data();
    void linkClicksActOnTheirRow();
    void pointingHandOverLinks();
    void linksAreBold_data();
    void linksAreBold();
    void linksReadableOnASelectedRow_data();
    void linksReadableOnASelectedRow();
    void headerRowTakesNoSelection_data();
    void headerRowTakesNoSelection();
};

void TaskPanelTest::showTabs_data()
{
    QTest::addColumn<QString>("text");
    // Only the exact button texts switch pages; the tab texts with trailing blanks and the counted
    // button text leave page 0 and no button pressed.
    QTest::addColumn<int>("page");  // -1: nothing changes
    QTest::newRow("upload") << "上传" << 0;
    QTest::newRow("download") << "下载" << 1;
    QTest::newRow("download tab text with blanks") << "下载  " << -1;
    QTest::newRow("upload tab text with blanks") << "上传  " << -1;
    QTest::newRow("counted button text") << "下载:2" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TaskPanelTest::showTabs()
{
    QFETCH(QString, text);
    QFETCH(int, page);
    RZTaskViewWidget panel;
    QRZTaskTabWidget* tabs = panel.TabWidget();
    // A new panel starts on page 0 with neither button pressed, the baseline every row compares
    // against.
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!panel.UpLoadButton()->GetPressStatus());
    QVERIFY(!panel.DownLoadButton()->GetPressStatus());
    panel.ShowTabs(text);
    QCOMPARE(tabs->currentIndex(), page < 0 ? 0 : page);
    QCOMPARE(panel.UpLoadButton()->GetPressStatus(), page == 0);
    QCOMPARE(panel.DownLoadButton()->GetPressStatus(), page == 1);
    QCOMPARE(tabs->tabText(0), QString("上传  "));
    QCOMPARE(tabs->tabText(1), QString("下载  "));
    // The tab bar stays hidden, so pages change only through the buttons and ShowTabs.
    QVERIFY(tabs->GetTabBar()->isHidden());
}

void TaskPanelTest::buttonsSwitchPagesAndKeepHover()
{
    RZTaskViewWidget panel;
    // A fixed 200-pixel height gives the layout check below concrete numbers.
    panel.resize(600, 200);
    panel.show();
    RZTaskCtrlLabel* up = panel.UpLoadButton();
    RZTaskCtrlLabel* down = panel.DownLoadButton();
    QCOMPARE(up->styleSheet(), QString(RZLook::TaskPanel::TabButton));

    Hover(down, true);
    QCOMPARE(down->styleSheet(), QString(RZLook::TaskPanel::TabButtonHover));
    Click(down);
    QCOMPARE(panel.TabWidget()->currentIndex(), 1);
    Hover(down, false);
    // The pressed button keeps its hover look after the pointer leaves.
    QCOMPARE(down->styleSheet(), QString(RZLook::TaskPanel::TabButtonHover));  // the chosen tab keeps it

    Hover(up, true);
    Click(up);
    QCOMPARE(panel.TabWidget()->currentIndex(), 0);
    // Clicking the other button releases this one, so leaving it afterwards restores the plain
    // look.
    QVERIFY(!down->GetPressStatus());
    Hover(down, true);
    Hover(down, false);
    QCOMPARE(down->styleSheet(), QString(RZLook::TaskPanel::TabButton));

    // The layout: the page starts at the panel's left edge, the strip below it.
    QCOMPARE(panel.TabWidget()->height(), 200 - RZTaskViewWidget::kStripHeight);
    // The strip's container starts where the page ends, directly below it.
    QCOMPARE(down->parentWidget()->y(), panel.TabWidget()->height());
}

void TaskPanelTest::cancelOneTask_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("upload") << true;
    QTest::newRow("download") << false;
}

void TaskPanelTest::cancelOneTask()
{
    QFETCH(bool, upload);
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, upload);
    const EnumTaskType type = upload ? TaskType_UpLoad : TaskType_DownLoad;
    const QString first = QueueTaskRow(type, "/tmp/same.txt");
    // Both tasks name the same file yet get different keys: rows are told apart by key, not by
    // path.
    const QString second = QueueTaskRow(type, "/tmp/same.txt");
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({first, second}));

    // A right-button press on the link leaves the task queued.
    ClickLink(list, second, Qt::RightButton);  // only the left button acts
    QVERIFY(Queued(second));

    ClickLink(list, second);
    QVERIFY(!Queued(second));
    // Cancelling the second task leaves the first one, with the same path, untouched.
    QVERIFY(Queued(first));
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({first}));
}

void TaskPanelTest::cancelAll()
{
    RZTaskViewWidget panel;
    RZTaskListView* uploads = panel.TabWidget()->UpLoadList();
    RZTaskListView* downloads = panel.TabWidget()->DownLoadList();
    // Three uploads, one of them a folder and one failed, plus a download and a folder move, so
    // that cancel all can be checked against each kind and status.
    const QString folder = QueueTaskRow(TaskType_UpLoad, "/tmp/dir", true);
    const QString upload = QueueTaskRow(TaskType_UpLoad, "/tmp/u.txt");
    const QString failed = QueueTaskRow(TaskType_UpLoad, "/tmp/f.txt");
    _TaskInfo task;
    task.id = failed.toInt();
    Queue()->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);
    const QString download = QueueTaskRow(TaskType_DownLoad, "d.txt");
    const QString move = QueueTaskRow(TaskType_Move, "m", true);
    uploads->FreshShowTask();
    downloads->FreshShowTask();

    // Row 0 is the header row, whose link is the list's cancel-all label.
    Click(uploads->LinkOf(uploads->topLevelItem(0)));
    for (const QString& key : {folder, upload, failed})
        QVERIFY2(!Queued(key), qPrintable(key));
    QVERIFY(Queued(download));
    uploads->FreshShowTask();
    // Only the header row is left after the refresh, and the upload button shows no count.
    QCOMPARE(uploads->topLevelItemCount(), 1);
    QCOMPARE(panel.UpLoadButton()->text(), QString("上传"));

    Click(downloads->LinkOf(downloads->topLevelItem(0)));
    QVERIFY(!Queued(download));
    // The folder move is left in the queue by the download list's cancel all.
    QVERIFY(Queued(move));  // folder moves stay
    downloads->FreshShowTask();
    QCOMPARE(downloads->topLevelItemCount(), 1);
    // The remaining move is erased from the queue by hand once the checks are done.
    Queue()->EraseDueingTask(move.toInt());
}

// Retry runs with the same two directions as cancel.
void TaskPanelTest::retryAfterFailure_data() { cancelOneTask_data(); }

void TaskPanelTest::retryAfterFailure()
{
    QFETCH(bool, upload);
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, upload);
    const EnumTaskType type = upload ? TaskType_UpLoad : TaskType_DownLoad;
    const QString before = QueueTaskRow(type, "/tmp/before.txt");
    const QString key = QueueTaskRow(type, "/tmp/r.txt");
    // The task is failed both in the queue and in the display model before its row is built.
    MarkFailed(key, upload);
    list->FreshShowTask();
    QCOMPARE(LinkCtrl(list, key), QString("重试"));

    ClickLink(list, key);
    // The retry sets the queued task back to waiting, and its row switches to the cancel link.
    QCOMPARE(StatusOf(key), TaskStatus_Waiting);
    QCOMPARE(LinkText(list, key), QString("取消"));
    QCOMPARE(LinkCtrl(list, key), QString(upload ? "取消上传" : "取消下载"));
    // The press selected the row, which draws its link in the selection's text colour.
    list->clearSelection();
    QVERIFY(LinkPixels(list, key, kLinkBlue) > 0);  // drawn blue again
    QCOMPARE(LinkPixels(list, key, kRetryRed), 0);
    CTaskDispModel::TaskDispMap map;
    if (upload)
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(map);
    else
        CTaskDispModel::Instance()->GetDownLoadTaskDispMap(map);
    // The display model's map agrees with the queue on the waiting status.
    QCOMPARE(map.at(key).status, TaskStatus_Waiting);

    // It keeps its place: the first waiting task is still the one queued before it.
    _TaskInfo taken;
    // Successive calls return the task queued before, then the retried one, so the retry did not
    // move it in the queue's order.
    QVERIFY(upload ? Queue()->GetFirstAllowUploadTask(taken) : Queue()->GetFirstAllowDownTask(taken));
    QCOMPARE(QString::number(taken.id), before);
    QVERIFY(upload ? Queue()->GetFirstAllowUploadTask(taken) : Queue()->GetFirstAllowDownTask(taken));
    QCOMPARE(QString::number(taken.id), key);
}

void TaskPanelTest::linkClicksActOnTheirRow_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("clicked");  // the row's index among the task rows
    QTest::addColumn<bool>("failed");  // every task has failed: the links retry
    // The rows cover the first, the last and a middle row, in short lists and 2000-row lists, for
    // both cancel and retry.
    QTest::newRow("upload, cancel the first of 3") << true << 3 << 0 << false;
    QTest::newRow("upload, cancel the last of 2000") << true << 2000 << 1999 << false;
    QTest::newRow("download, cancel one amid 2000") << false << 2000 << 1234 << false;
    QTest::newRow("download, cancel the first of 2000") << false << 2000 << 0 << false;
    QTest::newRow("upload, retry one amid 2000") << true << 2000 << 777 << true;
    QTest::newRow("download, retry the last of 3") << false << 3 << 2 << true;
    QTest::newRow("download, retry the last of 2000") << false << 2000 << 1999 << true;
}

void TaskPanelTest::linkClicksActOnTheirRow()
{
    // A press where a row draws its link acts on that row's task and on no other.
    QFETCH(bool, upload);
    QFETCH(int, rows);
    QFETCH(int, clicked);
    QFETCH(bool, failed);
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, upload);
    const EnumTaskType type = upload ? TaskType_UpLoad : TaskType_DownLoad;
    for (int i = 0; i < rows; ++i) {
        const QString key = QueueTaskRow(type, QString("/tmp/row%1.txt").arg(i));
        if (failed)
            MarkFailed(key, upload);
    }
    list->FreshShowTask();
    // Keys in displayed order; clicked picks one of them by its position.
    const QStringList keys = RowKeys(list);
    QCOMPARE(keys.size(), rows);
    const QString key = keys.at(clicked);

    ClickLink(list, key);
    list->FreshShowTask();
    // The status every untouched task must still have.
    const EnumTaskStatus before = failed ? FailedStatus(upload) : TaskStatus_Waiting;
    for (int i = 0; i < rows; ++i) {
        const QString other = keys.at(i);
        if (other == key)
            continue;
        QVERIFY2(Queued(other) && StatusOf(other) == before, qPrintable(other));
        QCOMPARE(LinkText(list, other), QString(failed ? "点击重试" : "取消"));
    }
    if (failed) {
        QCOMPARE(StatusOf(key), TaskStatus_Waiting);
        QCOMPARE(LinkText(list, key), QString("取消"));
        QCOMPARE(LinkCtrl(list, key), QString(upload ? "取消上传" : "取消下载"));
        // A retried row keeps its place, so the full key list is unchanged.
        QCOMPARE(RowKeys(list), keys);
    } else {
        QVERIFY(!Queued(key));
        // A cancelled row is gone from the list, and the task-row count drops by exactly one.
        QVERIFY(!list->RowOfKey(key));
        QCOMPARE(RowKeys(list).size(), rows - 1);
    }
}

void TaskPanelTest::pointingHandOverLinks()
{
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, true);
    const QString key = QueueTaskRow(TaskType_UpLoad, "/tmp/h.txt");
    list->FreshShowTask();
    QTreeWidgetItem* row = list->RowOfKey(key);
    QVERIFY(row);
    const QPoint onLink = LinkPoint(list, row);
    // The same offset from a row's top-left is used to press on a row's name, and it is checked to
    // lie outside the link.
    const QPoint onName = list->visualItemRect(row).topLeft() + QPoint(30, 4);
    QVERIFY(!list->LinkRectOf(row).contains(onName));

    // The cursor must follow each move into and out of the link, not only the first.
    MoveMouse(list->viewport(), onLink);
    QCOMPARE(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
    MoveMouse(list->viewport(), onName);
    QCOMPARE(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    MoveMouse(list->viewport(), onLink);
    QCOMPARE(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The first row's "取消所有" is a link label with the same pointer.
    QCOMPARE(list->LinkOf(list->topLevelItem(0))->cursor().shape(), Qt::PointingHandCursor);
}

void TaskPanelTest::linksAreBold_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("retry");
    QTest::newRow("upload, cancel") << true << false;
    QTest::newRow("upload, retry") << true << true;
    QTest::newRow("download, cancel") << false << false;
    QTest::newRow("download, retry") << false << true;
}

void TaskPanelTest::linksAreBold()
{
    // Links are drawn bold, as their style sheets ask: the font the style resolves is what counts.
    QFETCH(bool, upload);
    QFETCH(bool, retry);
    RZTaskViewWidget panel;
    // The panel is never shown: only the fonts resolved by style polishing are checked.
    RZTaskListView* list = upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                                  : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
    QTaskContrlLabel* link = list->LinkOf(list->topLevelItem(0));
    QVERIFY(link);
    if (retry)
        link->ShowRetry();
    // Polishing applies the style sheet, so the font read below is the one the style resolves.
    link->ensurePolished();
    QVERIFY2(link->font().weight() >= QFont::Bold, qPrintable(QString::number(link->font().weight())));
    QVERIFY(link->font().underline());
    QCOMPARE(link->font().pointSize(), 11);
    // The task rows draw their links in the same font and colour.
    const QFont drawn = list->RowDelegate()->LinkFont(retry);
    QVERIFY2(drawn.weight() >= QFont::Bold, qPrintable(QString::number(drawn.weight())));
    // The font the row delegate draws with must equal the label's font exactly, not just be bold.
    QCOMPARE(drawn, link->font());
    QCOMPARE(list->RowDelegate()->LinkColor(retry), retry ? kRetryRed : kLinkBlue);
}

void TaskPanelTest::linksReadableOnASelectedRow_data() { linksAreBold_data(); }

// A selected row keeps its link readable: bold link text wants a contrast of 3 to its ground.
void TaskPanelTest::linksReadableOnASelectedRow()
{
    QFETCH(bool, upload);
    QFETCH(bool, retry);
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, upload);
    const QString key = QueueTaskRow(upload ? TaskType_UpLoad : TaskType_DownLoad, "/tmp/selected.txt");
    if (retry)
        MarkFailed(key, upload);
    list->FreshShowTask();
    QTreeWidgetItem* row = list->RowOfKey(key);
    QVERIFY(row);
    QCOMPARE(LinkText(list, key), QString(retry ? "点击重试" : "取消"));
    // The same rectangle is grabbed before and after selecting, so only the selection's colours
    // differ between the two checks.
    const QRect link = list->LinkRectOf(row);
    const double unselected = DrawnContrast(list->viewport(), link);
    QVERIFY2(unselected >= 3, qPrintable(QString::number(unselected)));
    // Making the row current selects it, which the next check confirms before measuring again.
    list->setCurrentItem(row);
    QVERIFY(row->isSelected());
    const double selected = DrawnContrast(list->viewport(), link);
    QVERIFY2(selected >= 3, qPrintable(QString::number(selected)));
}

void TaskPanelTest::headerRowTakesNoSelection_data()
{
    QTest::addColumn<bool>("upload");
    // Each row ends every task in a different way, to check that none of them leaves a selection
    // behind.
    QTest::addColumn<QString>("end");  // how every task goes: "cancel all", "cancelled", "cleared"
    QTest::newRow("uploads, cancel all") << true << "cancel all";
    QTest::newRow("downloads, the last cancelled") << false << "cancelled";
    QTest::newRow("uploads, cleared as at a switch") << true << "cleared";
}

// The header row is no task: a press on it selects nothing, and once every task has gone
// nothing is left selected, least of all the header row behind its link.
void TaskPanelTest::headerRowTakesNoSelection()
{
    QFETCH(bool, upload);
    QFETCH(QString, end);
    RZTaskViewWidget panel;
    RZTaskListView* list = ShownList(panel, upload);
    QTreeWidgetItem* header = list->topLevelItem(0);
    // The press lands at the same offset as a press on a task row's name, but on the header row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(header).topLeft() + QPoint(30, 4));
    QVERIFY(list->selectedItems().isEmpty());

    const QString key = QueueTaskRow(upload ? TaskType_UpLoad : TaskType_DownLoad, "/tmp/only.txt");
    list->FreshShowTask();
    QTreeWidgetItem* row = list->RowOfKey(key);
    QVERIFY(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).topLeft() + QPoint(30, 4));
    // A press on a task row does select it, which the header row's press did not.
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{row});
    if (end == "cancel all")
        Click(list->LinkOf(header));
    else if (end == "cancelled")
        ClickLink(list, key);
    else
        ClearTasks();
    list->FreshShowTask();
    // Only the header row is left, whichever way the task went.
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(!header->isSelected());
    QVERIFY(list->selectedItems().isEmpty());
}

RZ_TEST_MAIN(TaskPanelTest)
#include "test_taskpanel.moc"
