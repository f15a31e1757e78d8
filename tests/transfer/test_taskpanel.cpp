// The task panel: page switching by its buttons and by ShowTabs, the buttons' looks, and the
// row links acting on the queue and the display model: cancel, cancel all and retry.
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZTaskTabWidget.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDownLoadTaskView.h"
#include "RZTaskCtrlLabel.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "TaskPanelFixture.h"
#include "rztest.h"

#include <QEnterEvent>

using namespace panelfixture;

namespace {

CRZTaskQueMgr* Queue() { return CRZTaskQueMgr::InitInstance(); }

// Queues a request and returns its task key.
QString Queue(EnumTaskType type, const QString& name, bool isFolder = false)
{
    _ActionInfo action;
    action.type = type;
    action.isFolder = isFolder;
    action.path = name;
    action.localDir = "/tmp";
    action.file.name = name;
    action.file.id = "id-" + name;
    action.file.length = "100";
    action.file.isDir = isFolder;
    const int id = Queue()->NextTaskId();
    Queue()->AddTaskToDuelingListLast(action);
    return QString::number(id);
}

bool Queued(const QString& key)
{
    _TaskInfo task;
    return Queue()->GetTask(key.toInt(), task);
}

EnumTaskStatus StatusOf(const QString& key)
{
    _TaskInfo task;
    Queue()->GetTask(key.toInt(), task);
    return task.status;
}

void Hover(QWidget* widget, bool enter)
{
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

}  // namespace

class TaskPanelTest : public QObject {
    Q_OBJECT

    void clearAll()
    {
        Queue()->ClearAllUploadTask();
        Queue()->ClearAllDownLoadTask();
        CTaskDispModel::Instance()->ClearAllUpLoadTask();
        CTaskDispModel::Instance()->ClearAllDownLoadTask();
    }

private slots:
    void initTestCase()
    {
        // No worker may take the tasks these tests queue.
        QRZWorkingThreadMgr::InitStatnce()->HoldTicks(true);
    }
    void init() { clearAll(); }
    void cleanup() { clearAll(); }

    void showTabs_data();
    void showTabs();
    void buttonsSwitchPagesAndKeepHover();
    void cancelOneTask_data();
    void cancelOneTask();
    void cancelAll();
    void retryAfterFailure_data();
    void retryAfterFailure();
};

void TaskPanelTest::showTabs_data()
{
    QTest::addColumn<QString>("text");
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
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!panel.UpLoadButton()->GetPressStatus());
    QVERIFY(!panel.DownLoadButton()->GetPressStatus());
    panel.ShowTabs(text);
    QCOMPARE(tabs->currentIndex(), page < 0 ? 0 : page);
    QCOMPARE(panel.UpLoadButton()->GetPressStatus(), page == 0);
    QCOMPARE(panel.DownLoadButton()->GetPressStatus(), page == 1);
    QCOMPARE(tabs->tabText(0), QString("上传  "));
    QCOMPARE(tabs->tabText(1), QString("下载  "));
    QVERIFY(tabs->GetTabBar()->isHidden());
}

void TaskPanelTest::buttonsSwitchPagesAndKeepHover()
{
    RZTaskViewWidget panel;
    panel.resize(600, 200);
    panel.show();
    RZTaskCtrlLabel* up = panel.UpLoadButton();
    RZTaskCtrlLabel* down = panel.DownLoadButton();
    QCOMPARE(up->styleSheet(), QString(RZTaskCtrlLabel::kNormalStyle));

    Hover(down, true);
    QCOMPARE(down->styleSheet(), QString(RZTaskCtrlLabel::kHoverStyle));
    Click(down);
    QCOMPARE(panel.TabWidget()->currentIndex(), 1);
    Hover(down, false);
    QCOMPARE(down->styleSheet(), QString(RZTaskCtrlLabel::kHoverStyle));  // the chosen tab keeps it

    Hover(up, true);
    Click(up);
    QCOMPARE(panel.TabWidget()->currentIndex(), 0);
    QVERIFY(!down->GetPressStatus());
    Hover(down, true);
    Hover(down, false);
    QCOMPARE(down->styleSheet(), QString(RZTaskCtrlLabel::kNormalStyle));

    // The layout: the page starts at the panel's left edge, the strip below it.
    QCOMPARE(panel.TabWidget()->height(), 200 - RZTaskViewWidget::kStripHeight);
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
    RZTaskListView* list = upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                                  : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
    const EnumTaskType type = upload ? TaskType_UpLoad : TaskType_DownLoad;
    const QString first = Queue(type, "/tmp/same.txt");
    const QString second = Queue(type, "/tmp/same.txt");
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({first, second}));

    Click(LinkOfKey(list, second), Qt::RightButton);  // only the left button acts
    QVERIFY(Queued(second));

    Click(LinkOfKey(list, second));
    QVERIFY(!Queued(second));
    QVERIFY(Queued(first));
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({first}));
}

void TaskPanelTest::cancelAll()
{
    RZTaskViewWidget panel;
    RZTaskListView* uploads = panel.TabWidget()->UpLoadList();
    RZTaskListView* downloads = panel.TabWidget()->DownLoadList();
    const QString folder = Queue(TaskType_UpLoad, "/tmp/dir", true);
    const QString upload = Queue(TaskType_UpLoad, "/tmp/u.txt");
    const QString failed = Queue(TaskType_UpLoad, "/tmp/f.txt");
    _TaskInfo task;
    task.id = failed.toInt();
    Queue()->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);
    const QString download = Queue(TaskType_DownLoad, "d.txt");
    const QString move = Queue(TaskType_Move, "m", true);
    uploads->FreshShowTask();
    downloads->FreshShowTask();

    Click(uploads->LinkOf(uploads->topLevelItem(0)));
    for (const QString& key : {folder, upload, failed})
        QVERIFY2(!Queued(key), qPrintable(key));
    QVERIFY(Queued(download));
    uploads->FreshShowTask();
    QCOMPARE(uploads->topLevelItemCount(), 1);
    QCOMPARE(panel.UpLoadButton()->text(), QString("上传"));

    Click(downloads->LinkOf(downloads->topLevelItem(0)));
    QVERIFY(!Queued(download));
    QVERIFY(Queued(move));  // folder moves stay
    downloads->FreshShowTask();
    QCOMPARE(downloads->topLevelItemCount(), 1);
    Queue()->EraseDueingTask(move.toInt());
}

void TaskPanelTest::retryAfterFailure_data() { cancelOneTask_data(); }

void TaskPanelTest::retryAfterFailure()
{
    QFETCH(bool, upload);
    RZTaskViewWidget panel;
    RZTaskListView* list = upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                                  : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
    const EnumTaskType type = upload ? TaskType_UpLoad : TaskType_DownLoad;
    const EnumTaskStatus failedStatus = upload ? TaskStatus_UpLoadFailed : TaskStatus_DownLoadFailed;
    const QString before = Queue(type, "/tmp/before.txt");
    const QString key = Queue(type, "/tmp/r.txt");
    _TaskInfo task;
    task.id = key.toInt();
    Queue()->SetTaskDueStatus(task, failedStatus);
    if (upload)
        CTaskDispModel::Instance()->UpdateUploadTaskStatus(key, failedStatus);
    else
        CTaskDispModel::Instance()->UpdateDownloadTaskStatus(key, failedStatus);
    list->FreshShowTask();
    QCOMPARE(LinkOfKey(list, key)->GetCtrlText(), QString("重试"));

    Click(LinkOfKey(list, key));
    QCOMPARE(StatusOf(key), TaskStatus_Waiting);
    QTaskContrlLabel* link = LinkOfKey(list, key);
    QCOMPARE(link->text(), QString("取消"));
    QCOMPARE(link->GetCtrlText(), QString(upload ? "取消上传" : "取消下载"));
    QCOMPARE(link->styleSheet(), QString(QTaskContrlLabel::kLinkStyle));
    CTaskDispModel::TaskDispMap map;
    if (upload)
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(map);
    else
        CTaskDispModel::Instance()->GetDownLoadTaskDispMap(map);
    QCOMPARE(map.at(key).status, TaskStatus_Waiting);

    // It keeps its place: the first waiting task is still the one queued before it.
    _TaskInfo taken;
    QVERIFY(upload ? Queue()->GetFirstAllowUploadTask(taken) : Queue()->GetFirstAllowDownTask(taken));
    QCOMPARE(QString::number(taken.id), before);
    QVERIFY(upload ? Queue()->GetFirstAllowUploadTask(taken) : Queue()->GetFirstAllowDownTask(taken));
    QCOMPARE(QString::number(taken.id), key);
}

RZ_TEST_MAIN(TaskPanelTest)
#include "test_taskpanel.moc"
