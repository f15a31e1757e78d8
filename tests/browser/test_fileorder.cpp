// The own files' one order: the same rows in the same order on every visit, whatever order the
// service names the children in; a header click sorts by its column with the indicator, and the
// actions after a sort act on the record of the row the user chose.
#include "MenuTexts.h"
#include "RZAppStausInfoMgr.h"
#include "RZDownloadBatch.h"
#include "RZListView.h"
#include "SignedInWindow.h"
#include "rztest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace rztest;

namespace {

const QStringList kTitles{"文件名", "大小", "格式", "时间"};

}  // namespace

class FileOrderTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    std::map<QString, QString> ids;  // by name
    QTemporaryDir downloads;

    QAbstractItemView* View(bool icons) const
    {
        return icons ? static_cast<QAbstractItemView*>(f.pane()->GetIconView()) : f.rows();
    }

    void Add(const std::string& name, int bytes, int64_t ltime)
    {
        const std::string id = f.server().addFile(f.uid, f.caseFolder.toStdString(), name, std::string(size_t(bytes), 'x'), ltime);
        QVERIFY(!id.empty());
        ids[QString::fromStdString(name)] = QString::fromStdString(id);
    }
    void AddFolder(const std::string& name)
    {
        const std::string id = f.server().addFolder(f.uid, f.caseFolder.toStdString(), name);
        QVERIFY(!id.empty());
        ids[QString::fromStdString(name)] = QString::fromStdString(id);
    }

    void ClickHeader(int section)
    {
        QHeaderView* header = f.rows()->header();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void SelectRow(QAbstractItemView* view, const QString& name)
    {
        const int row = RowOf(view->model(), name);
        QVERIFY2(row >= 0, qPrintable(name));
        view->clearSelection();
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void initTestCase()
    {
        f.Start();
        QVERIFY(downloads.isValid());
    }
    void init()
    {
        f.NewCase();
        ids.clear();
    }
    void cleanup()
    {
        f.server().setListNewestFirst(false);
        f.EndCase();
    }

    void sameOrderOnEveryVisit_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::newRow("rows") << false;
        QTest::newRow("icons") << true;
    }
    void sameOrderOnEveryVisit()
    {
        QFETCH(bool, icons);
        // Made in an order that is neither the name order nor its reverse.
        Add("b.txt", 30, 0);
        AddFolder("Zeta");
        Add("a10.txt", 10, 0);
        Add("A2.txt", 20, 0);
        AddFolder("alpha");
        Add("c.txt", 5, 0);
        const QStringList expected{"alpha", "Zeta", "A2.txt", "a10.txt", "b.txt", "c.txt"};
        if (icons)
            f.pane()->ChangeShowType(2);

        QStringList servedOrder;
        for (bool newestFirst : {false, true}) {
            f.server().setListNewestFirst(newestFirst);
            f.Reload();  // the disk listed again; the tree sends the pane into the case folder
            std::vector<QString> children;
            CRZDataMgr::InitInstance()->GetDirFiles(f.caseFolder, children);
            QStringList served;
            for (const QString& id : children)
                for (const auto& [name, known] : ids)
                    if (known == id)
                        served << name;
            QVERIFY(served != servedOrder);  // the service really answered in another order
            servedOrder = served;
            QCOMPARE(Names(View(icons)->model()), expected);
            // A second visit from the tree without a reload shows the same.
            f.pane()->SlotFolderClick("0");
            f.pane()->SlotFolderClick(f.caseFolder);
            QCOMPARE(Names(View(icons)->model()), expected);
        }
    }

    void headerClickSorts_data()
    {
        QTest::addColumn<QList<int>>("clicks");  // header sections, in order
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("order");

        const int up = Qt::AscendingOrder, down = Qt::DescendingOrder;
        QTest::newRow("by name at first") << QList<int>{} << QStringList{"e2", "F1", "a.txt", "b.txt", "c.dat"} << 0 << up;
        QTest::newRow("name descending") << QList<int>{0} << QStringList{"F1", "e2", "c.dat", "b.txt", "a.txt"} << 0 << down;
        QTest::newRow("name back up") << QList<int>{0, 0} << QStringList{"e2", "F1", "a.txt", "b.txt", "c.dat"} << 0 << up;
        QTest::newRow("size ascending") << QList<int>{1} << QStringList{"e2", "F1", "a.txt", "b.txt", "c.dat"} << 1 << up;
        QTest::newRow("size descending") << QList<int>{1, 1} << QStringList{"F1", "e2", "c.dat", "b.txt", "a.txt"} << 1 << down;
        QTest::newRow("type") << QList<int>{2} << QStringList{"e2", "F1", "c.dat", "a.txt", "b.txt"} << 2 << up;
        QTest::newRow("time ascending") << QList<int>{3} << QStringList{"e2", "F1", "c.dat", "b.txt", "a.txt"} << 3 << up;
        QTest::newRow("time descending") << QList<int>{3, 3} << QStringList{"F1", "e2", "a.txt", "b.txt", "c.dat"} << 3 << down;
    }
    void headerClickSorts()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, expected);
        QFETCH(int, section);
        QFETCH(int, order);
        Add("b.txt", 300, 1700000200);
        Add("a.txt", 10, 1700000400);
        AddFolder("F1");
        Add("c.dat", 2000, 1700000100);
        AddFolder("e2");
        f.Reload();
        // The selection rides along with its record through every sort.
        SelectRow(f.rows(), "b.txt");
        for (int click : clicks)
            ClickHeader(click);

        QCOMPARE(Names(f.rowModel()), expected);
        QHeaderView* header = f.rows()->header();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), section);
        QCOMPARE(int(header->sortIndicatorOrder()), order);
        for (int column = 0; column < kTitles.size(); ++column)
            QCOMPARE(f.rowModel()->headerData(column, Qt::Horizontal).toString(), kTitles[column]);
        std::vector<QString> selected;
        f.pane()->GetSelFileIDs(selected);
        QCOMPARE(selected, std::vector<QString>{ids["b.txt"]});

        // The other columns moved with their names.
        const int row = RowOf(f.rowModel(), "c.dat");
        QCOMPARE(f.rowModel()->index(row, 2).data().toString(), QString("dat"));
        QCOMPARE(f.rowModel()->index(row, 1).data().toString(), QString("1.95K"));

        // The icons follow the order chosen in the rows, and so does the next listing.
        f.pane()->ChangeShowType(2);
        QCOMPARE(Names(f.pane()->GetIconView()->model()), expected);
        f.pane()->ChangeShowType(1);
        QCOMPARE(Names(f.rowModel()), expected);
        QCOMPARE(header->sortIndicatorSection(), section);
        QCOMPARE(int(header->sortIndicatorOrder()), order);

        // A new entry takes its place in that order.
        FileInfo upload;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(ids["a.txt"], upload));
        upload.id = "new-id";
        upload.name = "/home/u/b2.txt";
        upload.length = "500";
        upload.ltime = "1700000300";
        f.pane()->AddFileItem(upload);
        const bool up = order == Qt::AscendingOrder;
        QStringList after;
        switch (section) {
        case 0:
        case 1:
            after = up ? QStringList{"e2", "F1", "a.txt", "b.txt", "b2.txt", "c.dat"}
                       : QStringList{"F1", "e2", "c.dat", "b2.txt", "b.txt", "a.txt"};
            break;
        case 2: after = QStringList{"e2", "F1", "c.dat", "a.txt", "b.txt", "b2.txt"}; break;
        default:
            after = up ? QStringList{"e2", "F1", "c.dat", "b.txt", "b2.txt", "a.txt"}
                       : QStringList{"F1", "e2", "a.txt", "b2.txt", "b.txt", "c.dat"};
        }
        QCOMPARE(Names(f.rowModel()), after);
    }

    // The sorted column shows the usual arrow, drawn where the header's own look has none.
    void theSortedColumnShowsItsArrow()
    {
        // A pane of its own: the main window's shaped look cannot be grabbed piecewise.
        f.EndCase();
        SeedDisk({File("1", "0", "a.txt")});
        RZFileView pane;
        pane.resize(800, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.SlotFolderClick("0");
        QHeaderView* header = pane.GetRowView()->header();
        QVERIFY(header->isSortIndicatorShown());
        const QImage shown = header->grab().toImage();
        header->setSortIndicatorShown(false);
        const QImage hidden = header->grab().toImage();
        header->setSortIndicatorShown(true);
        QVERIFY(shown != hidden);
    }

    // After a sort, the download and the rename of the chosen row go to that row's record.
    void actionsAfterSortingActOnTheirRecords_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::newRow("rows") << false;
        QTest::newRow("icons") << true;
    }
    void actionsAfterSortingActOnTheirRecords()
    {
        QFETCH(bool, icons);
        // Made so that neither the made order nor its reverse is the sorted one.
        Add("c.txt", 2000, 1700000100);
        Add("a.txt", 10, 1700000400);
        AddFolder("D");
        Add("b.txt", 300, 1700000200);
        f.Reload();
        ClickHeader(1);
        ClickHeader(1);  // size, largest first: D, c.txt, b.txt, a.txt
        QCOMPARE(Names(f.rowModel()), QStringList({"D", "c.txt", "b.txt", "a.txt"}));
        if (icons)
            f.pane()->ChangeShowType(2);
        QAbstractItemView* view = View(icons);
        QCOMPARE(Names(view->model()), QStringList({"D", "c.txt", "b.txt", "a.txt"}));

        // The second row is c.txt, and c.txt is what is downloaded.
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(downloads.path());
        const QString second = view->model()->index(1, 0).data().toString();
        QCOMPARE(second, QString("c.txt"));
        SelectRow(view, second);
        const int mark = TaskQueue()->NextTaskId();
        f.pane()->DownLoadFiles();
        // The first row's download may have left c.txt there: its comparison runs off the window.
        QTRY_VERIFY_WITH_TIMEOUT(!RZDownloadBatch::Waiting(), 30000);
        const std::vector<_TaskInfo> tasks = TasksSince(mark);
        QCOMPARE(int(tasks.size()), 1);
        QCOMPARE(tasks[0].action.file.id, ids["c.txt"]);
        QCOMPARE(tasks[0].action.path, QString("c.txt"));
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());

        // The rename of the last row renames a.txt on the service.
        const QModelIndex last = view->model()->index(3, 0);
        QCOMPARE(last.data().toString(), QString("a.txt"));
        SelectRow(view, "a.txt");
        f.server().clearLog();
        const QPoint at = view->visualRect(last).center();
        QMenu* menu = icons ? f.pane()->GetIconView()->BuildMenu(at) : f.rows()->BuildMenu(at);
        QAction* rename = MenuItem(menu, "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(icons ? f.pane()->GetIconView()->GetEditor() : f.rows()->GetEditor());
        QVERIFY(editor);
        editor->setText("z.txt");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.server().requestCount("file/rename_file"), 1);
        QVERIFY(f.server().disk(f.uid).fileById(ids["a.txt"].toStdString()) != nullptr);
        QCOMPARE(QString::fromStdString(f.server().disk(f.uid).fileById(ids["a.txt"].toStdString())->name), QString("z.txt"));
    }
};

RZ_TEST_MAIN(FileOrderTest)
#include "test_fileorder.moc"
