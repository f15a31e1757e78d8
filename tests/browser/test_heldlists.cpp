// The recycle bin, the hot files and the user box while the service holds their requests: the
// window keeps running its timers, what the user pressed meanwhile is dropped, the result is the
// one the call gives without a wait, and a list the pane was turned to meanwhile stays.
#include "DragLabel.h"
#include "QRZToolBarWidget.h"
#include "QWaitMessageWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZGuiWait.h"
#include "RZHelpers.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFilePageLabel.h"
#include "RZHotFilePageWidget.h"
#include "RZHotFileSecMenuWidget.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLabel>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace rztest;

namespace {

const char kClearKey[] = "清空回收站";

// What a hold saw while the request waited at the stand-in's gate.
struct Held {
    bool reached = false;     // the request came to the gate while the call waited
    bool waiting = false;     // the window waited on it (RZGuiWait)
    int ticks = 0;            // ticks of a GUI timer while the request was held
    int inFlight = 0;         // requests to the held endpoint just before the release
};

// Lets the gate go should the GUI never get to it (a call that blocks the GUI thread), so a
// broken call fails the case instead of hanging it.
class GateWatchdog {
public:
    explicit GateWatchdog(rzdev::DevServer& server)
        : thread([this, &server] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!changed.wait_for(lock, std::chrono::seconds(20), [this] { return done; }))
                  server.releaseGate();
          })
    {
    }
    ~GateWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        changed.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread thread;
};

}  // namespace

class HeldListsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    std::string owner, cate;
    std::map<std::string, std::string> hotByName;
    QString namedAccount, namedPassword;
    const QString namedScreenName = QStringLiteral("持有者");

    // Holds the next request to endpoint at the gate while call runs; during runs once the
    // request is held, and then the GUI timer has to tick a few times before the gate opens.
    Held HoldWhile(const std::string& endpoint, const std::function<void()>& during, const std::function<void()>& call,
                   const rzdev::Fault& gate = rzdev::Fault::of(rzdev::Fault::Stall, 1))
    {
        f.server().setFault(endpoint, gate);
        Held held;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);
        QTimer release;
        release.setInterval(5);
        int ticksAtGate = 0;
        connect(&release, &QTimer::timeout, [&] {
            if (ticks < ticksAtGate + 3)
                return;
            held.ticks = ticks - ticksAtGate;
            held.inFlight = f.server().requestCount(endpoint);
            release.stop();
            f.server().releaseGate();
        });
        // Polled until the window waits: a confirmation asked before the request runs its own
        // loop, and the gate is looked at only once the request may be on its way.
        QTimer atGate;
        atGate.setInterval(5);
        connect(&atGate, &QTimer::timeout, [&] {
            if (!RZGuiWait::Waiting())
                return;
            atGate.stop();
            held.waiting = true;
            held.reached = f.server().waitGateReached(10000);
            if (during)
                during();
            ticksAtGate = ticks;
            release.start();
        });
        GateWatchdog watchdog(f.server());
        atGate.start();
        call();
        atGate.stop();
        release.stop();
        // Whatever the user's input would have done it does now, if it was only put off.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        return held;
    }

    // The user's presses and keys while a call waits: each would change the pane if it acted.
    void PressAround()
    {
        RZFolderTree* tree = f.tree();
        for (QTreeWidgetItem* item : {tree->GetRecycleItem(), tree->GetHotFilesItem(), tree->GetRootItem()})
            if (item)
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QTest::keyClick(f.rows(), Qt::Key_Delete);
        if (DragLabel* clear = f.pane()->GetToolBar()->Button(kClearKey); clear && clear->isVisible())
            QTest::mousePress(clear, Qt::LeftButton);
    }

    // One file of the case folder in the bin, one kept in the folder.
    QString BinWithOneFile()
    {
        const std::string dir = f.caseFolder.toStdString();
        const std::string gone = f.server().addFile(f.uid, dir, "gone.txt", "12345");
        f.server().addFile(f.uid, dir, "keep.txt", "k");
        if (f.BinFile(gone) != 0)
            return QString();
        f.Reload();
        return QString::fromStdString(gone);
    }

    void ShowBin(const QStringList& select = {})
    {
        f.pane()->SlotFolderClick("回收站");
        if (!select.isEmpty())
            f.Select(select);
        f.server().clearLog();
    }

    void ShowHotFiles()
    {
        f.pane()->SlotFolderClick("热门文件");
        f.pane()->LoadHotFilesWithCate(QString::fromStdString(cate));
        f.server().clearLog();
    }

    RZHotFileCtrlLabel* LinkOf(const QString& name) const
    {
        const int row = RowOf(f.rowModel(), name);
        return row < 0 ? nullptr : qobject_cast<RZHotFileCtrlLabel*>(f.rows()->indexWidget(f.rowModel()->index(row, 4)));
    }

    size_t RootChildren() const
    {
        std::vector<QString> ids;
        CRZDataMgr::InitInstance()->GetDirFiles("0", ids);
        return ids.size();
    }

    bool ClearEnabled() const
    {
        DragLabel* clear = f.pane()->GetToolBar()->Button(kClearKey);
        return clear && clear->IsActionEnabled();
    }

    QStringList PageNumbers() const
    {
        QStringList numbers;
        for (RZHotFilePageLabel* label : RZHotFilePageWidget::InitInstance()->PageLabels())
            numbers << label->text();
        return numbers;
    }

    // A label of the main window's own form (the pane has labels of the same names).
    QString Shown(const char* name) const
    {
        for (QLabel* label : f.window->findChildren<QLabel*>(name))
            if (!f.pane()->isAncestorOf(label))
                return label->text();
        return QString();
    }

private slots:
    void initTestCase()
    {
        f.Start();
        owner = f.server().addAccount("owner@rezmo.test", "Owner-Pass-1");
        cate = f.server().addHotCategory("0", "大类");
        f.server().addHotCategory(cate, "子类");
        for (int k = 0; k < 120; ++k) {
            const std::string name = "hot" + std::to_string(k) + ".txt";
            hotByName[name] = f.server().addHotFile(cate, owner, name, "hot " + std::to_string(k), k);
        }
        namedAccount = "named@rezmo.test";
        namedPassword = "Named-Pass-1";
        f.server().addAccount(namedAccount.toStdString(), namedPassword.toStdString(), "",
                              {rzdev::MicroblogAccount, rzdev::RezmoAccount}, namedScreenName.toStdString());
    }
    void init()
    {
        f.NewCase();
        f.server().setQuota(f.uid, rzdev::DevServer::DefaultQuota);
        f.Reload();
    }
    void cleanup()
    {
        RZHotFileSecMenuWidget::InitInstance()->hide();
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        settings->SetAccountType(AccountType_Rezmo);
        QString account = f.service->account(), password = f.service->password();
        settings->SetUserInfo(account, password);
        f.EndCase();
    }

    // Each call held at the gate: the GUI timer ticks, presses and keys meanwhile are dropped,
    // and the call ends as it does without a wait.
    void heldCallsDropTheInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("bin list") << "bin list" << "recycle/get_list";
        QTest::newRow("restore") << "restore" << "recycle/restore_file";
        QTest::newRow("restore, one name taken") << "restore taken" << "recycle/restore_file";
        QTest::newRow("purge") << "purge" << "recycle/delete_file";
        QTest::newRow("empty the bin") << "empty" << "recycle/truncate_recycle";
        QTest::newRow("hot categories") << "categories" << "cate/getList";
        QTest::newRow("hot category") << "category" << "file/hot";
        QTest::newRow("hot page") << "page" << "file/hot";
        QTest::newRow("save the selection") << "save selection" << "file/save_file_to_my_box";
        QTest::newRow("save by the link") << "save link" << "file/save_file_to_my_box";
        QTest::newRow("space") << "space" << "file/get_quota";
        QTest::newRow("profile") << "profile" << rzdev::endpoint::BrixoProfile;
    }
    void heldCallsDropTheInput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, endpoint);
        const std::string dir = f.caseFolder.toStdString();
        ModalAnswerer yes(1);  // the confirmations asked for, and any a replayed key would ask
        int asked = 0;         // confirmations the call itself asks
        rzdev::Fault gate = rzdev::Fault::of(rzdev::Fault::Stall, 1);
        std::function<void()> call;
        std::function<void()> check;

        if (kind == "bin list") {
            QVERIFY(!BinWithOneFile().isEmpty());
            call = [&] { f.pane()->SlotFolderClick("回收站"); };
            check = [&] {
                QCOMPARE(f.pane()->GetViewType(), ViewShow_Recycle);
                QCOMPARE(Names(f.rowModel()), QStringList{"gone.txt"});
                QVERIFY(ClearEnabled());
            };
        } else if (kind == "restore") {
            const QString gone = BinWithOneFile();
            QVERIFY(!gone.isEmpty());
            ShowBin({"gone.txt"});
            call = [&] { f.pane()->RestoreRacycleFiles(); };
            check = [&, gone] {
                QCOMPARE(f.rowModel()->rowCount(), 0);
                QVERIFY(!ClearEnabled());
                QVERIFY(f.server().disk(f.uid).file(dir, "gone.txt"));
                FileInfo back;
                QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(gone, back));
                QCOMPARE(back.pid, f.caseFolder);
                RacycleFileInfo entry;
                QVERIFY(!CRZDataMgr::InitInstance()->GetRacycleFileInfo(gone, entry));
                QVERIFY(f.pane()->LastNotice().isEmpty());
            };
        } else if (kind == "restore taken") {
            // Two entries: the first held and restored, the second refused for its name.
            const QString gone = BinWithOneFile();
            QVERIFY(!gone.isEmpty());
            const std::string taken = f.server().addFile(f.uid, dir, "taken.txt", "t");
            QCOMPARE(f.BinFile(taken), 0);
            const QString first = std::min(gone, QString::fromStdString(taken));
            const QString second = std::max(gone, QString::fromStdString(taken));
            f.server().setFault("recycle/restore_file", FaultFor(4).when("fid", second.toStdString()));
            gate = rzdev::Fault::of(rzdev::Fault::Stall, 1).when("fid", first.toStdString());
            ShowBin({"gone.txt", "taken.txt"});
            call = [&] { f.pane()->RestoreRacycleFiles(); };
            check = [&, first, second] {
                QCOMPARE(f.server().requestCount("recycle/restore_file"), 2);
                QCOMPARE(f.rowModel()->rowCount(), 1);
                QCOMPARE(f.IdOfRow(f.rowModel()->index(0, 0).data().toString()), second);
                FileInfo back;
                QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(first, back));
                QVERIFY(!CRZDataMgr::InitInstance()->GetFileInfo(second, back));
                QCOMPARE(f.messageTexts(), QStringList{"文件还原失败,Rezmo中已存在相同文件名文件."});
                QVERIFY(ClearEnabled());
            };
        } else if (kind == "purge" || kind == "empty") {
            QVERIFY(!BinWithOneFile().isEmpty());
            ShowBin({"gone.txt"});
            asked = 1;
            if (kind == "purge")
                call = [&] { f.pane()->DeleteRacycleFiles(); };
            else
                call = [&] { f.pane()->ClearAllDiskRacyFiles(); };
            check = [&] {
                QCOMPARE(f.rowModel()->rowCount(), 0);
                QVERIFY(!ClearEnabled());
                QVERIFY(f.server().disk(f.uid).recycle.empty());
                QVERIFY(!f.server().disk(f.uid).file(dir, "gone.txt"));
            };
        } else if (kind == "categories") {
            call = [&] { f.pane()->SlotFolderClick("热门文件"); };
            check = [&] {
                QCOMPARE(f.pane()->GetViewType(), ViewShow_HotFiles);
                bool shown = false;
                for (QLabel* label : f.pane()->GetToolBar()->ToolLabels())
                    if (auto* c = dynamic_cast<RZHotFileCateLabel*>(label); c && c->GetCateID() == QString::fromStdString(cate))
                        shown = true;
                QVERIFY(shown);
                QCOMPARE(CRZDataMgr::InitInstance()->hotCategories.at(QString::fromStdString(cate)).children.size(), size_t(1));
                QCOMPARE(f.rowModel()->rowCount(), 50);
            };
        } else if (kind == "category" || kind == "page") {
            f.pane()->SlotFolderClick("热门文件");
            f.server().clearLog();
            if (kind == "category") {
                call = [&] { f.pane()->LoadHotFilesWithCate(QString::fromStdString(cate)); };
                check = [&] {
                    QCOMPARE(f.rowModel()->rowCount(), 50);
                    QCOMPARE(PageNumbers(), (QStringList{"1", "2", "3"}));
                    QCOMPARE(LinkOf("hot0.txt")->CtrlText(), QString("保存到Rezmo"));
                };
            } else {
                f.pane()->LoadHotFilesWithCate(QString::fromStdString(cate));
                call = [&] { f.pane()->LoadHotFilesWithCateAndPageNum(QString::fromStdString(cate), 3); };
                check = [&] {
                    QCOMPARE(f.rowModel()->rowCount(), 20);
                    QCOMPARE(Part(f.server().requests("file/hot").back(), "page_no"), QString("3"));
                    QCOMPARE(PageNumbers(), (QStringList{"1", "2", "3"}));
                };
            }
        } else if (kind == "save selection" || kind == "save link") {
            ShowHotFiles();
            const QString name = QString("hot%1.txt").arg(f.caseNumber);
            const size_t before = RootChildren();
            if (kind == "save selection") {
                f.Select({name});
                call = [&] { f.pane()->SaveHotFiles(); };
            } else {
                call = [&, name] { QTest::mousePress(LinkOf(name), Qt::LeftButton); };
            }
            check = [&, name, before] {
                QCOMPARE(f.server().requestCount("file/save_file_to_my_box"), 1);
                QCOMPARE(LinkOf(name)->CtrlText(), QString("已保存"));
                QCOMPARE(RootChildren(), before + 1);
                QVERIFY(Shown("label_TotalSize").endsWith("/10.00G"));
            };
        } else if (kind == "space") {
            f.server().setQuota(f.uid, 5ll << 30);
            call = [&] { f.window->SetUseSpaceInfo(); };
            check = [&] {
                QVERIFY2(Shown("label_TotalSize").endsWith("/5.00G"), qPrintable(Shown("label_TotalSize")));
                qint64 used = -1, total = -1;
                RZAppStausInfoMgr::InitInstance()->GetUserSpaceInfo(used, total);
                QCOMPARE(total, 5ll << 30);
            };
        } else if (kind == "profile") {
            RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
            settings->SetAccountType(AccountType_Brixo);
            settings->SetUserInfo(namedAccount, namedPassword);
            call = [&] { f.window->DispUserInfo(); };
            check = [&] {
                QCOMPARE(Shown("label"), namedScreenName);
                QCOMPARE(f.server().requestCount(rzdev::endpoint::Avatar), 1);
                QVERIFY(Shown("label_TotalSize").endsWith("/10.00G"));
            };
        }
        QVERIFY(call);
        f.server().clearLog();
        f.messages->clear();
        const ViewShowType shownBefore = f.pane()->GetViewType();
        const Held held = HoldWhile(endpoint.toStdString(), [&] { PressAround(); }, call, gate);

        QVERIFY(held.reached);
        QVERIFY(held.waiting);
        QVERIFY(held.ticks >= 3);
        QCOMPARE(held.inFlight, 1);
        QCOMPARE(int(yes.shown.size()), asked);
        // None of the presses turned the pane, refreshed or emptied anything.
        if (kind != "bin list" && kind != "categories")
            QCOMPARE(f.pane()->GetViewType(), shownBefore);
        if (kind != "empty")
            QCOMPARE(f.server().requestCount("recycle/truncate_recycle"), 0);
        if (kind != "purge")
            QCOMPARE(f.server().requestCount("recycle/delete_file"), 0);
        if (kind != "bin list")
            QCOMPARE(f.server().requestCount("recycle/get_list"), 0);
        if (kind != "categories")
            QCOMPARE(f.server().requestCount("cate/getList"), 0);
        check();
    }

    // Queued signals delivered during the wait can turn the pane to another list, or list
    // again: that list stays, and the waiting call's answer is not put over it.
    void aListShownMeanwhileStays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bin list, then a folder") << "bin then folder";
        QTest::newRow("bin list, then the bin again") << "bin then bin";
        QTest::newRow("categories, then the bin") << "categories then bin";
        QTest::newRow("hot page, then another page") << "page then page";
        QTest::newRow("empty the bin, then a folder") << "empty then folder";
        // The pressed link goes with its page; the copy still enters the model.
        QTest::newRow("save by the link, then another page") << "save then page";
    }
    void aListShownMeanwhileStays()
    {
        QFETCH(QString, kind);
        QVERIFY(!BinWithOneFile().isEmpty());
        ModalAnswerer yes(1);
        const QString hotCate = QString::fromStdString(cate);
        std::string endpoint;
        std::function<void()> during, call, check;
        if (kind == "bin then folder" || kind == "bin then bin") {
            endpoint = "recycle/get_list";
            call = [&] { f.pane()->SlotFolderClick("回收站"); };
            if (kind == "bin then folder") {
                during = [&] { f.pane()->SlotFolderClick(f.caseFolder); };
                check = [&] {
                    QCOMPARE(f.pane()->GetViewType(), ViewShow_Rows);
                    QCOMPARE(f.SortedRows(), QStringList{"keep.txt"});
                };
            } else {
                // The later listing finds one more entry; the earlier answer does not come back.
                during = [&] {
                    const std::string more = f.server().addFile(f.uid, f.caseFolder.toStdString(), "later.txt", "l");
                    f.BinFile(more);
                    f.pane()->SlotFolderClick("回收站");
                };
                check = [&] {
                    QCOMPARE(f.pane()->GetViewType(), ViewShow_Recycle);
                    QCOMPARE(f.SortedRows(), (QStringList{"gone.txt", "later.txt"}));
                    std::vector<QString> ids;
                    CRZDataMgr::InitInstance()->GetRecycelFileVList(ids);
                    QCOMPARE(ids.size(), size_t(2));
                };
            }
        } else if (kind == "categories then bin") {
            endpoint = "cate/getList";
            call = [&] { f.pane()->SlotFolderClick("热门文件"); };
            during = [&] { f.pane()->SlotFolderClick("回收站"); };
            check = [&] {
                QCOMPARE(f.pane()->GetViewType(), ViewShow_Recycle);
                QCOMPARE(Names(f.rowModel()), QStringList{"gone.txt"});
                QVERIFY(ClearEnabled());
                QVERIFY(!RZHotFilePageWidget::InitInstance()->isVisible());
                QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
                QCOMPARE(f.server().requestCount("file/hot"), 0);
            };
        } else if (kind == "page then page") {
            f.pane()->SlotFolderClick("热门文件");
            f.pane()->LoadHotFilesWithCate(hotCate);
            endpoint = "file/hot";
            call = [&] { f.pane()->LoadHotFilesWithCateAndPageNum(hotCate, 2); };
            during = [&] { f.pane()->LoadHotFilesWithCateAndPageNum(hotCate, 3); };
            check = [&] {
                QCOMPARE(f.rowModel()->rowCount(), 20);  // page 3's, alone
                std::vector<QString> ids;
                CRZDataMgr::InitInstance()->GetHotFileListVec(ids);
                QCOMPARE(ids.size(), size_t(20));
            };
        } else if (kind == "empty then folder") {
            ShowBin();
            endpoint = "recycle/truncate_recycle";
            call = [&] { f.pane()->ClearAllDiskRacyFiles(); };
            during = [&] { f.pane()->SlotFolderClick(f.caseFolder); };
            check = [&] {
                QVERIFY(f.server().disk(f.uid).recycle.empty());
                QCOMPARE(f.pane()->GetViewType(), ViewShow_Rows);
                QCOMPARE(f.SortedRows(), QStringList{"keep.txt"});  // not taken for the bin's rows
            };
        } else if (kind == "save then page") {
            ShowHotFiles();
            const size_t before = RootChildren();
            endpoint = "file/save_file_to_my_box";
            call = [&] { QTest::mousePress(LinkOf("hot0.txt"), Qt::LeftButton); };
            during = [&] { f.pane()->LoadHotFilesWithCateAndPageNum(hotCate, 2); };
            check = [&, before] {
                QCOMPARE(f.rowModel()->rowCount(), 50);
                QCOMPARE(RowOf(f.rowModel(), "hot0.txt"), -1);
                for (int row = 0; row < f.rowModel()->rowCount(); ++row) {
                    const QString name = f.rowModel()->index(row, 0).data().toString();
                    QCOMPARE(LinkOf(name)->CtrlText(), QString("保存到Rezmo"));
                }
                QCOMPARE(RootChildren(), before + 1);
            };
        }
        QVERIFY(call);
        const Held held = HoldWhile(endpoint, during, call);
        QVERIFY(held.reached);
        check();
    }

    // One space request at a time: a refresh asked for while one waits is made after it, and
    // its values are the ones left shown.
    void spaceAskedForMeanwhileComesAfter()
    {
        f.server().setQuota(f.uid, 5ll << 30);
        f.server().clearLog();
        int whileHeld = -1;
        const Held held = HoldWhile(
            "file/get_quota",
            [&] {
                f.server().setQuota(f.uid, 7ll << 30);
                f.window->SetUseSpaceInfo();  // as a finished upload asks
                whileHeld = f.server().requestCount("file/get_quota");
            },
            [&] { f.window->SetUseSpaceInfo(); });
        QVERIFY(held.reached);
        QCOMPARE(whileHeld, 1);
        QCOMPARE(f.server().requestCount("file/get_quota"), 2);
        QVERIFY2(Shown("label_TotalSize").endsWith("/7.00G"), qPrintable(Shown("label_TotalSize")));
        qint64 used = -1, total = -1;
        RZAppStausInfoMgr::InitInstance()->GetUserSpaceInfo(used, total);
        QCOMPARE(total, 7ll << 30);
    }

    // The user box asked for again while its profile waits: once more after it, never two at
    // once over the one avatar file.
    void userBoxAskedForMeanwhileComesAfter()
    {
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        settings->SetAccountType(AccountType_Brixo);
        settings->SetUserInfo(namedAccount, namedPassword);
        f.server().clearLog();
        int whileHeld = -1;
        const Held held = HoldWhile(
            rzdev::endpoint::BrixoProfile,
            [&] {
                f.window->DispUserInfo();  // as a tree load that ended asks
                whileHeld = f.server().requestCount(rzdev::endpoint::BrixoProfile);
            },
            [&] { f.window->DispUserInfo(); });
        QVERIFY(held.reached);
        QCOMPARE(whileHeld, 1);
        QCOMPARE(f.server().requestCount(rzdev::endpoint::BrixoProfile), 2);
        QCOMPARE(f.server().requestCount(rzdev::endpoint::Avatar), 2);
        QCOMPARE(Shown("label"), namedScreenName);
        QVERIFY(QFile::exists(GetAppStorePath() + "/image/photo.JPEG"));
    }
};

RZ_TEST_MAIN(HeldListsTest)
#include "test_heldlists.moc"
