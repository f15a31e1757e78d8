// The main window at its smallest size: what its lists show at their right edge stays in sight
// and whole. The task lists' links ("取消所有", "取消") were pushed behind a horizontal scroll bar,
// and the hot files' time was cut.
#include "CRZTaskQueMgr.h"
#include "QTaskContrlLabel.h"
#include "QRZTaskTabWidget.h"
#include "RZDownLoadTaskView.h"
#include "RZStartUp.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "SignedInWindow.h"
#include "TaskRows.h"
#include "rztest.h"

#include <QScrollBar>

using namespace rztest;

namespace {

// Formats a rectangle as "x,y wxh" for failure messages; for example, QRect(4, 8, 50, 20) gives
// "4,8 50x20".
QString Describe(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

}  // namespace

class SmallWindowTest : public QObject {
    Q_OBJECT

    SignedInWindow f;

    // Resizes to the minimum size and waits until the window really reports it. The later events
    // pass lets the layouts settle before any geometry is read.
    void Smallest()
    {
        f.window->resize(RZMyMainWindow::kMinWidth, RZMyMainWindow::kMinHeight);
        QTRY_COMPARE(f.window->size(), QSize(RZMyMainWindow::kMinWidth, RZMyMainWindow::kMinHeight));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        RZStartUp::PrepareApplication(*qApp);  // the program's locale, so its time texts
        f.Start();
        const std::string owner = f.server().addAccount("owner@rezmo.test", "Owner-Pass-1");
        const std::string category = f.server().addHotCategory("0", "大类");
        // Three hot files in one category, with k as the last argument; hotTimesWhole waits for
        // exactly these three rows.
        for (int k = 0; k < 3; ++k)
            f.server().addHotFile(category, owner, "hot" + std::to_string(k) + ".txt", "hot bytes", k);
    }
    void init()
    {
        HoldTransfers();
        f.NewCase();
    }
    void cleanup()
    {
        HoldTransfers();
        f.EndCase();
    }

    void taskLinksInSight_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("uploads") << true;
        QTest::newRow("downloads") << false;
    }

    // Runs once per tab. It checks that the queued row's link and the whole list's link both lie
    // inside the viewport, that nothing scrolls sideways, and that the whole list's link shows its
    // full text.
    void taskLinksInSight()
    {
        QFETCH(bool, upload);
        Smallest();
        RZTaskViewWidget* panel = f.pane()->GetTaskPanel();
        panel->ShowTabs(upload ? "上传" : "下载");
        // Both tabs' lists are cast to their common base, so the rest of the case is the same for
        // uploads and downloads.
        RZTaskListView* list = upload ? static_cast<RZTaskListView*>(panel->TabWidget()->UpLoadList())
                                      : static_cast<RZTaskListView*>(panel->TabWidget()->DownLoadList());
        const QString key = QueueTaskRow(upload ? TaskType_UpLoad : TaskType_DownLoad, "/tmp/small.txt");
        // The queued row shows only after this refresh, and RowOfKey finds it by the key
        // QueueTaskRow returned.
        list->FreshShowTask();
        QTRY_VERIFY(list->isVisible());
        QCoreApplication::processEvents();
        QTreeWidgetItem* row = list->RowOfKey(key);
        QVERIFY(row);
        const QRect sight = list->viewport()->rect();
        // Passes when the bar is hidden or has nothing to scroll, that is, when its maximum is 0.
        // On failure the message gives the maximum.
        QVERIFY2(!list->horizontalScrollBar()->isVisible() || list->horizontalScrollBar()->maximum() == 0,
                 qPrintable(QString::number(list->horizontalScrollBar()->maximum())));
        const QRect rowLink = list->LinkRectOf(row);
        QVERIFY2(sight.contains(rowLink), qPrintable(Describe(rowLink) + " in " + Describe(sight)));
        // The first top-level item carries the link that acts on the whole list.
        QTaskContrlLabel* all = list->LinkOf(list->topLevelItem(0));
        QVERIFY(all && all->isVisible());
        // The label's origin is mapped into viewport coordinates, the same space as sight, which
        // is the viewport's own rect.
        const QRect allLink(all->mapTo(list->viewport(), QPoint(0, 0)), all->size());
        QVERIFY2(sight.contains(allLink), qPrintable(Describe(allLink) + " in " + Describe(sight)));
        // An advance no wider than the label means its text is not cut.
        QVERIFY(all->fontMetrics().horizontalAdvance(all->text()) <= all->width());
    }

    void hotTimesWhole_data()
    {
        QTest::addColumn<int>("points");  // the rows' font; 0: as the view makes it
        QTest::newRow("the view's font") << 0;
        QTest::newRow("a larger font, as on a denser screen") << 20;
    }

    void hotTimesWhole()
    {
        QFETCH(int, points);
        Smallest();
        if (points) {
            // Only a nonzero points changes the font; row 0 keeps the font the view sets itself.
            QFont font = f.rows()->font();
            font.setPointSize(points);
            f.rows()->setFont(font);
        }
        f.pane()->SlotFolderClick("热门文件");
        QTRY_COMPARE(f.rowModel()->rowCount(), 3);
        QCoreApplication::processEvents();
        RZTreeView* rows = f.rows();
        const int timeColumn = 3;
        // The focus frame's horizontal margin plus one, counted on both sides of the text. For
        // example, a metric of 2 gives a margin of 3, so 100 px of text needs a cell at least 106
        // px wide.
        const int margin = rows->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, rows) + 1;
        const QRect sight = rows->viewport()->rect();
        for (int row = 0; row < f.rowModel()->rowCount(); ++row) {
            const QModelIndex cell = f.rowModel()->index(row, timeColumn);
            const QString text = cell.data().toString();
            // An empty time would pass the width check trivially, so each row must have text.
            QVERIFY(!text.isEmpty());
            const QRect rect = rows->visualRect(cell);
            QVERIFY2(rows->fontMetrics().horizontalAdvance(text) + 2 * margin <= rect.width(),
                     qPrintable(text + " in " + QString::number(rect.width())));
            // With the larger font the row is wider than the list, which then scrolls.
            if (!points)
                QVERIFY2(rect.left() >= sight.left() && rect.right() <= sight.right(),
                         qPrintable(Describe(rect) + " in " + Describe(sight)));
        }
    }
};

RZ_TEST_MAIN(SmallWindowTest)
#include "test_smallwindow.moc"
