// A change and a disk load in the main window, their order set at the stand-in's gate: a load
// that lands after the service made a new folder but before the window heard of it, and changes
// made while a refresh or the tree's reload waits on its walk. The model, the rows and the tree
// show each change, and each item once.
#include "CRZDataMgr.h"
#include "MenuTexts.h"
#include "RZDiskOps.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QMenu>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

using namespace rztest;

namespace {

const char kListing[] = "dir/getlist";
const char kNewFolder[] = "新建文件夹";
constexpr int kWaitMs = 10000;

}  // namespace

class HeldOrdersTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    rzdev::DevServer& server() { return f.server(); }
    CRZDataMgr* model() { return CRZDataMgr::InitInstance(); }
    QString fileA, fileB, folderF, folderT;

    FileInfo Record(const QString& id)
    {
        FileInfo record;
        model()->GetFileInfo(id, record);
        return record;
    }
    int CountIn(const QString& dir, const QString& id)
    {
        std::vector<QString> ids;
        model()->GetDirFiles(dir, ids);
        return int(std::count(ids.begin(), ids.end(), id));
    }
    QStringList TreeChildren(const QString& id) const
    {
        QStringList texts;
        QTreeWidgetItem* item = f.tree()->ItemOfFolder(id);
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        texts.sort();
        return texts;
    }
    int ListingsOf(const QString& dir)
    {
        int n = 0;
        for (const rzdev::LoggedRequest& r : server().requests(kListing))
            n += r.part("dir_id") && QString::fromStdString(r.part("dir_id")->value) == dir;
        return n;
    }

    // Runs call; a GUI timer calls atGate(n) each time a request waits at the gate (the n-th
    // time from 0, `holds` times in all) and opens the gate once it returns true.
    void HoldWhile(int holds, const std::function<bool(int)>& atGate, const std::function<void()>& call)
    {
        int held = 0;
        bool reached = false;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            if (held >= holds)
                return;
            if (!reached && !server().waitGateReached(0))
                return;
            reached = true;
            if (!atGate(held))
                return;
            ++held;
            reached = false;
            server().releaseGate();
        });
        ticker.start(5);
        call();
        QTRY_VERIFY_WITH_TIMEOUT(held == holds && !RZGuiWait::Waiting(), kWaitMs);
        ticker.stop();
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        const SignedInWindow::CaseItems items = f.NewCaseWithItems();
        fileA = items.fileA;
        fileB = items.fileB;
        folderF = items.folderF;
        folderT = items.folderT;
    }

    void cleanup()
    {
        server().releaseGate();
        f.EndCase();
    }

    // The service makes the folder and its answer waits; meanwhile the tree loader's load lands
    // with the folder in it and the tree is built from it. Then the answer comes.
    void loadLandsBeforeTheNewFolderIsApplied_data()
    {
        QTest::addColumn<bool>("fromTree");
        QTest::newRow("rows new folder") << false;
        QTest::newRow("tree new folder") << true;
    }
    void loadLandsBeforeTheNewFolderIsApplied()
    {
        QFETCH(bool, fromTree);
        server().setFault("dir/create_dir", rzdev::Fault::of(rzdev::Fault::StallAnswer, 1));
        std::atomic<bool> landed{false};
        bool started = false;
        std::thread loader;
        QString made;
        HoldWhile(
            1,
            [&](int) {
                if (!started) {
                    started = true;
                    const rzdev::FolderState* folder = server().disk(f.uid).folder(f.caseFolder.toStdString(), kNewFolder);
                    made = folder ? QString::fromStdString(folder->id) : QString();
                    loader = std::thread([&] {
                        model()->LoadServerFileMap();
                        landed = true;
                    });
                }
                if (!landed)
                    return false;
                loader.join();
                f.tree()->FreshAll();  // as the tree loader's end has the window do
                return true;
            },
            [&] {
                if (fromTree) {
                    QTreeWidgetItem* item = f.tree()->ItemOfFolder(f.caseFolder);
                    QMenu* menu = f.tree()->BuildMenu(f.tree()->visualItemRect(item).center());
                    MenuItem(menu, "新建")->trigger();
                } else {
                    MenuItem(f.rows()->BuildMenu(QPoint(5, f.rows()->viewport()->height() - 5)), kNewFolder)->trigger();
                }
            });
        if (loader.joinable())
            loader.join();

        QVERIFY(!made.isEmpty());
        QCOMPARE(server().requestCount("dir/create_dir"), 1);
        QCOMPARE(CountIn(f.caseFolder, made), 1);
        QCOMPARE(Record(made).pid, f.caseFolder);
        QCOMPARE(TreeChildren(f.caseFolder), QStringList({"F", "T", kNewFolder}));
        QCOMPARE(f.SortedRows(), QStringList({"F", "T", "a.txt", "b.txt", kNewFolder}));
        f.pane()->SlotFolderClick(f.caseFolder);  // the rows as the model has them
        QCOMPARE(f.SortedRows(), QStringList({"F", "T", "a.txt", "b.txt", kNewFolder}));
    }

    // A change made while the walk waits at T's listing, the case folder listed before it (as a
    // worker makes it, or a call started inside the wait): the older answer does not undo it.
    // Made again while the walk taken once more waits, it is kept all the same.
    void changeInsideARefreshStays_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("holds");
        for (const char* call : {"full refresh", "tree reload"})
            for (const char* change : {"new folder", "rename", "delete"})
                for (int holds : {1, 2})
                    QTest::addRow("%s, %s, %s", call, change, holds == 1 ? "inside" : "inside both takes")
                        << call << change << holds;
    }
    void changeInsideARefreshStays()
    {
        QFETCH(QString, call);
        QFETCH(QString, change);
        QFETCH(int, holds);
        const bool refresh = call == "full refresh";
        const QString files[] = {fileA, fileB};
        std::map<int, QString> made;
        server().setFault(kListing, rzdev::Fault::of(rzdev::Fault::Stall, holds).when("dir_id", folderT.toStdString()));
        HoldWhile(
            holds,
            [&](int n) {
                OwnRequests own;
                const QString k = QString::number(n);
                if (change == "new folder")
                    made[n] = RZDiskOps::CreateFolderIn(f.caseFolder, QString("case%1").arg(f.caseNumber), "N" + k).record.id;
                else if (change == "rename")
                    RZDiskOps::Rename(files[n], "r" + k + ".txt", false);
                else
                    RZDiskOps::Delete(Record(files[n]));
                return true;
            },
            [&] {
                if (refresh)
                    f.pane()->StartFresh();
                else
                    f.tree()->FreshAllOnly();
            });

        QCOMPARE(ListingsOf(folderT), 2);  // taken again once, whatever came during the retake
        QStringList rows{"F", "T", "a.txt", "b.txt"};
        QStringList folders{"F", "T"};
        for (int n = 0; n < holds; ++n) {
            const QString k = QString::number(n);
            const QString name = n == 0 ? "a.txt" : "b.txt";
            if (change == "new folder") {
                QVERIFY(!made[n].isEmpty());
                QCOMPARE(CountIn(f.caseFolder, made[n]), 1);
                rows << "N" + k;
                folders << "N" + k;
            } else if (change == "rename") {
                QCOMPARE(Record(files[n]).name, "r" + k + ".txt");
                rows.replace(rows.indexOf(name), "r" + k + ".txt");
            } else {
                QVERIFY(Record(files[n]).id.isEmpty());
                QCOMPARE(CountIn(f.caseFolder, files[n]), 0);
                rows.removeOne(name);
            }
        }
        folders.sort();
        QCOMPARE(TreeChildren(f.caseFolder), folders);
        // Only the refresh lists the pane again: the rows then show the model.
        if (refresh) {
            rows.sort();
            QCOMPARE(f.SortedRows(), rows);
        }
        QVERIFY(f.messageTexts().isEmpty());
    }
};

RZ_TEST_MAIN(HeldOrdersTest)
#include "test_heldorders.moc"
