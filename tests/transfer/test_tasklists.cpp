// The upload and download lists: rows keyed by task, their texts, bars and links after each
// outcome, the one-time messages, and the count on the panel's tab buttons.
#include "CTaskDispModel.h"
#include "QRZTaskTabWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZDownLoadTaskView.h"
#include "RZFileView.h"
#include "RZMyMainWindow.h"
#include "RZTaskCtrlLabel.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "SignedIn.h"
#include "Singletons.h"
#include "TaskRows.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QSignalSpy>

using namespace rztest;

namespace {

CTaskDispModel* TaskDisplay() { return CTaskDispModel::Instance(); }

// One list of the pair, with the display model operations of its direction.
struct Side {
    bool upload;
    // Both views are cast to their common base so the same checks run on either list.
    RZTaskListView* list(RZTaskViewWidget& panel) const
    {
        return upload ? static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())
                      : static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList());
    }
    void insert(const QString& key, const QString& name, const QString& size = "10") const
    {
        if (upload)
            TaskDisplay()->InsertUploadItem(key, name, size, TaskType_UpLoad, TaskStatus_Waiting);
        else
            TaskDisplay()->InsertDownLoadItem(key, name, size, TaskType_DownLoad, TaskStatus_Waiting);
    }
    void fail(const QString& key) const
    {
        if (upload)
            TaskDisplay()->UpdateUploadTaskStatus(key, TaskStatus_UpLoadFailed);
        else
            TaskDisplay()->UpdateDownloadTaskStatus(key, TaskStatus_DownLoadFailed);
    }
    void progress(const QString& key, float value) const
    {
        if (upload)
            TaskDisplay()->UpdateUploadItemProcess(key, value, QString());
        else
            TaskDisplay()->UpdateDownLoadItemProcess(key, value, QString());
    }
    void erase(const QString& key) const
    {
        if (upload)
            TaskDisplay()->EraseUpLoadItem(key);
        else
            TaskDisplay()->EraseDownLoadItem(key);
    }
    // Copies the whole map of its direction and returns a default item when the key is absent. A
    // cancelled or finished key then reads as default fields.
    _TaskDispModelItem item(const QString& key) const
    {
        CTaskDispModel::TaskDispMap map;
        if (upload)
            TaskDisplay()->GetUpLoadTaskDispMap(map);
        else
            TaskDisplay()->GetDownLoadTaskDispMap(map);
        return map.count(key) ? map.at(key) : _TaskDispModelItem();
    }
    QString button(RZTaskViewWidget& panel) const
    {
        return (upload ? panel.UpLoadButton() : panel.DownLoadButton())->text();
    }
    // The direction word appears in the tab button ("word:count") and at the end of the link
    // control texts.
    QString word() const { return upload ? "上传" : "下载"; }
};

}  // namespace
Q_DECLARE_METATYPE(Side)

class TaskListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;


private slots:
    // Sign-in happens once for the whole test case; SignedIn::signIn returning 0 is taken as
    // success.
    void initTestCase()
    {
        service.reset(new TestService);
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        QCOMPARE(SignedIn::signIn(*service), 0);
    }
    // The display model outlives each panel, so tasks are cleared before and after every case.
    void init() { ClearTasks(); }
    void cleanup() { ClearTasks(); }

    void rowsInKeyTextOrder_data();
    void rowsInKeyTextOrder();
    void sameNamesKeepTheirOwnRows_data();
    void sameNamesKeepTheirOwnRows();
    void sizeTexts_data();
    void sizeTexts();
    void failureShowsRetryOnce_data();
    void failureShowsRetryOnce();
    void failureMessages_data();
    void failureMessages();
    void manyRowsFillAndLeave();
};

void TaskListsTest::rowsInKeyTextOrder_data()
{
    QTest::addColumn<Side>("side");
    QTest::newRow("upload") << Side{true};
    QTest::newRow("download") << Side{false};
}

void TaskListsTest::rowsInKeyTextOrder()
{
    QFETCH(Side, side);
    RZTaskViewWidget panel;
    RZTaskListView* list = side.list(panel);
    for (const char* key : {"8", "9", "10", "11"})
        side.insert(key, QString("file%1.txt").arg(key));
    list->FreshShowTask();

    // Row 0 is the header row with the cancel-all link; task rows follow it.
    QCOMPARE(list->topLevelItem(0)->text(0), QString("待处理的任务"));
    QTaskContrlLabel* cancelAll = list->LinkOf(list->topLevelItem(0));
    QVERIFY(cancelAll);
    QCOMPARE(cancelAll->text(), QString("取消所有"));
    QCOMPARE(cancelAll->GetCtrlText(), "取消所有" + side.word());
    // Keys sort as text, not as numbers: "10" and "11" come before "8" and "9".
    QCOMPARE(RowKeys(list), QStringList({"10", "11", "8", "9"}));
    QCOMPARE(RowNames(list), QStringList({"file10.txt", "file11.txt", "file8.txt", "file9.txt"}));
    QCOMPARE(LinkText(list, "8"), QString("取消"));
    QCOMPARE(LinkCtrl(list, "8"), "取消" + side.word());
    // The button counts the four tasks; after all are erased it shows the bare word with no count.
    QCOMPARE(side.button(panel), side.word() + ":4");

    side.progress("9", 0.5f);
    side.progress("10", 0.999f);
    list->FreshShowTask();
    QCOMPARE(Progress(list, "9"), 50);
    // 0.999 × 100 = 99.9 is shown as 99, so the bar does not round up to 100.
    QCOMPARE(Progress(list, "10"), 99);

    for (const char* key : {"8", "9", "10", "11"})
        side.erase(key);
    list->FreshShowTask();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("待处理的任务"));
    QVERIFY(list->LinkOf(list->topLevelItem(0)));
    QCOMPARE(side.button(panel), side.word());
}

void TaskListsTest::sameNamesKeepTheirOwnRows_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("name");
    QTest::newRow("download, same name") << Side{false} << "a.txt";
    QTest::newRow("download, header text") << Side{false} << "待处理的任务";
    QTest::newRow("upload, header text") << Side{true} << "待处理的任务";
}

void TaskListsTest::sameNamesKeepTheirOwnRows()
{
    QFETCH(Side, side);
    QFETCH(QString, name);
    RZTaskViewWidget panel;
    RZTaskListView* list = side.list(panel);
    side.insert("20", name);
    side.insert("21", name);
    list->FreshShowTask();
    // Rows are matched by the key stored in kKeyRole, not by their text. Two rows named alike, or
    // named like the header, keep separate rows, and failing "21" leaves "20" untouched.
    QCOMPARE(RowKeys(list), QStringList({"20", "21"}));
    QCOMPARE(list->RowOfKey("21")->data(RZTaskListView::NameColumn, RZTaskListView::kKeyRole).toString(),
             QString("21"));

    side.fail("21");
    list->FreshShowTask();
    QCOMPARE(LinkText(list, "20"), QString("取消"));
    QCOMPARE(LinkText(list, "21"), QString("点击重试"));

    side.erase("20");
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({"21"}));
    side.erase("21");
    list->FreshShowTask();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("待处理的任务"));
}

// Worked numbers: 1536 / 1024 = 1.50K. 1048576 bytes stays in K as 1024.00K, and only 1048577
// switches to 1.00M. The last two rows expect the text shown as given.
void TaskListsTest::sizeTexts_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("1536") << "1536" << "1.50K";
    QTest::newRow("one MiB") << "1048576" << "1024.00K";
    QTest::newRow("one MiB and a byte") << "1048577" << "1.00M";
    QTest::newRow("4 GiB") << "4294967296" << "4294967296";
    QTest::newRow("not a number") << "12ab" << "12ab";
}

void TaskListsTest::sizeTexts()
{
    QFETCH(QString, size);
    QFETCH(QString, shown);
    RZTaskViewWidget panel;
    // One panel and the same key "30" are used for both directions; each list reads only its own
    // map.
    for (const Side& side : {Side{true}, Side{false}}) {
        side.insert("30", "f.bin", size);
        side.list(panel)->FreshShowTask();
        QCOMPARE(side.list(panel)->RowOfKey("30")->text(RZTaskListView::SizeColumn), shown);
    }
}

// Reuses the two Side rows, upload and download.
void TaskListsTest::failureShowsRetryOnce_data() { rowsInKeyTextOrder_data(); }

void TaskListsTest::failureShowsRetryOnce()
{
    QFETCH(Side, side);
    RZTaskViewWidget panel;
    // The panel is shown and its tab opened so the link is painted and its pixels can be counted.
    ShowPanel(panel);
    panel.ShowTabs(side.word());
    RZTaskListView* list = side.list(panel);
    side.insert("40", "big.iso", "2097152");
    side.progress("40", 0.6f);
    list->FreshShowTask();
    QCOMPARE(Progress(list, "40"), 60);
    QVERIFY(LinkPixels(list, "40", kLinkBlue) > 0);
    QCOMPARE(LinkPixels(list, "40", kRetryRed), 0);

    side.fail("40");
    list->FreshShowTask();
    QCOMPARE(LinkText(list, "40"), QString("点击重试"));
    QCOMPARE(LinkCtrl(list, "40"), QString("重试"));
    QVERIFY(LinkPixels(list, "40", kRetryRed) > 0);  // drawn red
    QCOMPARE(LinkPixels(list, "40", kLinkBlue), 0);
    // Failure resets progress both in the list's bar and in the model item, while the size text is
    // kept.
    QCOMPARE(Progress(list, "40"), 0);
    QCOMPARE(side.item("40").progress, 0.0f);
    QCOMPARE(side.item("40").sizeText, QString("2097152"));  // the size text stays
}

void TaskListsTest::failureMessages_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<bool>("defaultFolderGone");
    QTest::addColumn<QString>("message");
    // Total space is 10 MiB. Used equal to total is the full case; 0 leaves space.
    const qint64 total = 10LL * 1024 * 1024;
    QTest::newRow("upload, space full") << Side{true} << total << false << "您的Rezmo空间不足,上传失败!";
    QTest::newRow("upload, space left") << Side{true} << qint64(0) << false << "";
    QTest::newRow("download, default folder gone")
        << Side{false} << qint64(0) << true << "默认下载目录已经不存在,文件下载不成功.\n请重新设置.";
    QTest::newRow("download, default folder there") << Side{false} << total << false << "";
}

void TaskListsTest::failureMessages()
{
    QFETCH(Side, side);
    QFETCH(qint64, used);
    QFETCH(bool, defaultFolderGone);
    QFETCH(QString, message);

    // The message signal belongs to the main window, so the panel is taken from its file view
    // rather than built alone.
    RZMyMainWindow window;
    RZTaskViewWidget* panel = window.FileView()->GetTaskPanel();
    QVERIFY(panel);
    RZTaskListView* list = side.list(*panel);
    QSignalSpy messages(&window, &RZMyMainWindow::SigIconMessage);

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetUserSpaceInfo(used, 10LL * 1024 * 1024);
    const QString folder = service->localDir() + "/downloads";
    QVERIFY(QDir().mkpath(folder));
    // The "gone" subfolder is never created, so the default path names a missing folder.
    settings->SetDefaultPath(defaultFolderGone ? folder + "/gone" : folder);

    side.insert("50", "big.iso", "2097152");
    list->FreshShowTask();
    QCOMPARE(messages.count(), 0);
    side.fail("50");
    list->FreshShowTask();
    // The second refresh checks that the message comes once per failure, not once per refresh.
    list->FreshShowTask();  // a later refresh tells nothing more
    if (message.isEmpty()) {
        QCOMPARE(messages.count(), 0);
    } else {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QString("Rezmo提示:"));
        QCOMPARE(messages.at(0).at(1).toString(), message);
    }
    // The default path lives in shared settings and is reset so it does not reach later cases.
    settings->SetDefaultPath(QString());
}

void TaskListsTest::manyRowsFillAndLeave()
{
    // A burst of tasks fills the list over a few refreshes; most leaving at once keeps the
    // survivors' state, failed ones included.
    RZTaskViewWidget panel;
    Side side{false};
    RZTaskListView* list = side.list(panel);
    // With cap = kMaxRowsAddedPerRefresh, the first refresh shows header + cap rows. The next
    // three add cap, cap and 7, so all 3 × cap + 7 rows show after four refreshes.
    const int count = 3 * RZTaskListView::kMaxRowsAddedPerRefresh + 7;
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        keys << QString::number(100000 + i);  // one length: text order is number order
        side.insert(keys.last(), QString("f%1").arg(i));
    }
    list->FreshShowTask();
    QCOMPARE(list->topLevelItemCount(), 1 + RZTaskListView::kMaxRowsAddedPerRefresh);
    // The button counts every task in the model, even while most rows are not yet shown.
    QCOMPARE(side.button(panel), QString("下载:%1").arg(count));
    for (int i = 0; i < 3; ++i)
        list->FreshShowTask();
    QCOMPARE(RowKeys(list), keys);

    side.fail(keys.at(5));
    side.progress(keys.at(6), 0.25f);
    list->FreshShowTask();
    for (int i = 0; i < count; ++i)
        if (i != 5 && i != 6 && i != count - 1)
            side.erase(keys.at(i));
    // All keys but indexes 5, 6 and the last leave in one refresh. The survivors keep their failed
    // link and 25% progress.
    list->FreshShowTask();
    QCOMPARE(RowKeys(list), QStringList({keys.at(5), keys.at(6), keys.last()}));
    QCOMPARE(list->topLevelItem(0)->text(0), QString("待处理的任务"));
    QCOMPARE(list->LinkOf(list->topLevelItem(0))->GetCtrlText(), QString("取消所有下载"));
    QCOMPARE(LinkText(list, keys.at(5)), QString("点击重试"));
    QCOMPARE(LinkText(list, keys.at(6)), QString("取消"));
    QCOMPARE(Progress(list, keys.at(6)), 25);
    QCOMPARE(side.button(panel), QString("下载:3"));
}

RZ_TEST_MAIN(TaskListsTest)
#include "test_tasklists.moc"
