// Hostile server names in every view: controls written out, long names shortened, records whole.
#include "CTaskDispModel.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "QRZTaskTabWidget.h"
#include "QRZToolBarWidget.h"
#include "QShareToBrixoWidget.h"
#include "QToolBarWidgetTop.h"
#include "RZDownLoadTaskView.h"
#include "RZFileTexts.h"
#include "RZListView.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "SignedInWindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>

using namespace rztest;

namespace {

// For a hang, not a speed goal: a sanitized build on two busy cores took 15 s.
constexpr qint64 kListingBoundMs = 60'000;

// Text that a view shows may hold our own line breaks, never a character it would obey.
bool ObeysNothing(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E
                          || u == 0x200F || u == 0x061C;
        const bool control = (u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (bidi || control)
            return false;
    }
    return true;
}

// What a view shows for `name`: the display form, possibly with tool-tip line breaks.
#define VERIFY_SHOWS(text, name)                                                                              \
    do {                                                                                                      \
        const QString shownText_ = (text);                                                                    \
        QVERIFY2(ObeysNothing(shownText_), qPrintable(shownText_.left(300)));                                 \
        QVERIFY2(QString(shownText_).remove(QLatin1Char('\n')).contains(RZFileTexts::DisplayName(name)),     \
                 qPrintable(shownText_.left(300)));                                                           \
    } while (false)

std::string Answer(const QJsonValue& data)
{
    return QJsonDocument(QJsonObject{{"err_code", 0}, {"data", data}}).toJson(QJsonDocument::Compact).toStdString();
}

QString TextOf(const QAbstractItemModel* model, int row, int column = 0, int role = Qt::DisplayRole)
{
    return model->index(row, column).data(role).toString();
}

void AddHostileNames()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Egnp.exe");
    QTest::newRow("line breaks") << "a\nb\rc.txt";
    QTest::newRow("isolate and marks") << QString::fromUtf8("\u2067x\u200F\u061C.txt");
    QTest::newRow("C1 and DEL") << QString::fromUtf8("a\u0085\u007F.txt");
    QTest::newRow("separators") << QString::fromUtf8("a\u2028b\u2029.txt");
    QTest::newRow("override in the type") << QString::fromUtf8("a.b\u202Ec\u2028d");
    QTest::newRow("1 MB with an override") << QString(1'000'000, 'n') + QString::fromUtf8("\u202Etxt.exe");
}

}  // namespace

class HostileNamesTest : public QObject {
    Q_OBJECT

    SignedInWindow f;

private slots:
    void initTestCase() { f.Start(); }
    void init() { f.NewCase(); }
    void cleanup()
    {
        ClearTasks();
        f.EndCase();
    }

    // A folder and a file inside it, both named `name`, seen through every view of the own disk.
    void ownDiskViews_data()
    {
        AddHostileNames();
        QTest::newRow("10 MB") << QString(10'000'000, 'n') + ".txt";
    }
    void ownDiskViews()
    {
        QFETCH(QString, name);
        QElapsedTimer clock;
        clock.start();
        SeedDisk({Folder("7", "0", name), File("8", "7", name)});
        f.tree()->FreshAll();
        f.pane()->SlotFolderClick("7");

        // Folder tree and move dialog.
        QTreeWidgetItem* folderItem = f.tree()->ItemOfFolder("7");
        QVERIFY(folderItem);
        QCOMPARE(folderItem->text(0), RZFileTexts::DisplayName(name));
        {
            QMoveFileDlg dialog(nullptr);
            QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
            QCOMPARE(root->childCount(), 1);
            QCOMPARE(root->child(0)->text(0), RZFileTexts::DisplayName(name));
        }

        // Path bar, its tool tip included.
        QLabel* path = f.pane()->GetPathBar()->PathLabel();
        QVERIFY2(ObeysNothing(path->text()), qPrintable(path->text().left(300)));
        QTextDocument tip;
        tip.setHtml(path->toolTip());
        VERIFY_SHOWS(tip.toPlainText(), name);

        // Rows: the name, the type and the tool tip; the selection line.
        QCOMPARE(f.rowModel()->rowCount(), 1);
        QCOMPARE(TextOf(f.rowModel(), 0), RZFileTexts::DisplayName(name));
        QVERIFY(ObeysNothing(TextOf(f.rowModel(), 0, 2)));
        VERIFY_SHOWS(TextOf(f.rowModel(), 0, 0, Qt::ToolTipRole), name);
        f.rows()->selectionModel()->select(f.rowModel()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The line is cut short by its own width; what it keeps is the display form.
        const QString line = f.window->findChild<QLabel*>("label_FileSelInfo")->text();
        QVERIFY2(ObeysNothing(line), qPrintable(line));
        QVERIFY2(line.contains(RZFileTexts::DisplayName(name).left(5)), qPrintable(line));

        // Icons.
        f.pane()->ChangeShowType(ViewShow_Icons);
        const QAbstractItemModel* icons = f.pane()->GetIconView()->model();
        QCOMPARE(icons->rowCount(), 1);
        QCOMPARE(TextOf(icons, 0), RZFileTexts::DisplayName(name));
        VERIFY_SHOWS(TextOf(icons, 0, 0, Qt::ToolTipRole), name);

        // Task lists.
        CTaskDispModel::Instance()->InsertDownLoadItem("1", name, "10", TaskType_DownLoad, TaskStatus_Waiting);
        CTaskDispModel::Instance()->InsertUploadItem("2", name, "10", TaskType_UpLoad, TaskStatus_Waiting);
        RZTaskViewWidget panel;
        for (RZTaskListView* list : {static_cast<RZTaskListView*>(panel.TabWidget()->DownLoadList()),
                                     static_cast<RZTaskListView*>(panel.TabWidget()->UpLoadList())}) {
            list->FreshShowTask();
            QCOMPARE(list->topLevelItemCount(), 2);
            QCOMPARE(list->topLevelItem(1)->text(0), RZFileTexts::DisplayName(name));
        }

        // The microblog share text.
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo("8", record));
        QShareToBrixoWidget share(record, nullptr);
        VERIFY_SHOWS(share.findChild<QTextEdit*>("textEdit_ShareTxt")->toPlainText(), name);

        // The records keep every character.
        QCOMPARE(record.name, name);
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo("7", record));
        QCOMPARE(record.name, name);
        QVERIFY2(clock.elapsed() < kListingBoundMs, qPrintable(QString::number(clock.elapsed())));
    }

    // An entry added after the listing (an upload's record) shows the same way, and adding it
    // again updates its row instead of making a second one.
    void addedEntriesShowOnce_data() { AddHostileNames(); }
    void addedEntriesShowOnce()
    {
        QFETCH(QString, name);
        SeedDisk({});
        f.pane()->SlotFolderClick("0");
        FileInfo added = File("9", "0", "/home/u/" + name);
        CRZDataMgr::InitInstance()->AddFileInfo("9", "0", File("9", "0", name));
        f.pane()->AddFileItem(added);
        added.length = "2048";
        f.pane()->AddFileItem(added);
        QCOMPARE(Names(f.rowModel()), QStringList{RZFileTexts::DisplayName(name)});
        QCOMPARE(TextOf(f.rowModel(), 0, 1), RZFileTexts::SizeText("2048"));
        VERIFY_SHOWS(TextOf(f.rowModel(), 0, 0, Qt::ToolTipRole), name);
    }

    // The lists that come straight from the service: recycle bin, hot files and their
    // categories, as a hostile service would send them.
    void serviceLists_data() { AddHostileNames(); }
    void serviceLists()
    {
        QFETCH(QString, name);
        const QJsonObject binEntry{{"id", "901"}, {"name", name}, {"dir_id", "0"}, {"size", "5"},
                                   {"dtime", "1700000000"}, {"ctime", "1700000000"}};
        f.server().setFault("recycle/get_list", rzdev::Fault::raw(Answer(QJsonArray{binEntry})));
        const QJsonObject hot{{"id", "902"}, {"name", name}, {"count", "1"}, {"size", "5"},
                              {"ctime", "1700000000"}, {"type", "txt"}, {"vuid", "1"}};
        f.server().setFault("file/hot", rzdev::Fault::raw(Answer(QJsonObject{{"total", "1"}, {"items", QJsonArray{hot}}})));
        const QJsonObject cate{{"id", "903"}, {"pid", "0"}, {"name", name}};
        f.server().setFault("cate/getList", rzdev::Fault::raw(Answer(QJsonArray{cate})).when("pid", "0"));

        f.pane()->SlotFolderClick("回收站");
        QCOMPARE(f.rowModel()->rowCount(), 1);
        QCOMPARE(TextOf(f.rowModel(), 0), RZFileTexts::DisplayName(name));
        QVERIFY(ObeysNothing(TextOf(f.rowModel(), 0, 2)));
        RacycleFileInfo entry;
        QVERIFY(CRZDataMgr::InitInstance()->GetRacycleFileInfo("901", entry));
        QCOMPARE(entry.name, name);

        f.pane()->SlotFolderClick("热门文件");
        QCOMPARE(f.rowModel()->rowCount(), 1);
        QCOMPARE(TextOf(f.rowModel(), 0), RZFileTexts::DisplayName(name));
        HotFileInfo hotRecord;
        QVERIFY(CRZDataMgr::InitInstance()->GetHotFileInfo("902", hotRecord));
        QCOMPARE(hotRecord.name, name);
        bool categoryShown = false;
        for (QLabel* label : f.pane()->GetToolBar()->ToolLabels()) {
            QVERIFY(ObeysNothing(label->text()));
            categoryShown = categoryShown || label->text() == RZFileTexts::DisplayName(name);
        }
        QVERIFY(categoryShown);
    }
};

QTEST_MAIN(HostileNamesTest)
#include "test_hostilenames.moc"
