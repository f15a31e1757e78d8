// The dispatcher: one upload and one download at a time, folder moves as they come, the stop
// of every transfer at exit or account switch, numbering that goes on across it, and workers
// that outlive the file pane.
#include "QRZWorkingThreadMgr.h"
#include "RZFileView.h"
#include "RZHttpMgr.h"
#include "SignedIn.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <vector>

using rzdev::Fault;
using namespace rztest;

namespace {
const int kWaitMs = 20000;
// A queue of small transfers: a bound for a hang, not a speed goal.
int QueueWaitMs(int tasks) { return 20000 + 100 * tasks; }
// Longer than any case: the dispatcher's own timer never fires while it is set.
const int kNoTickMs = 3600 * 1000;
const char* const kStorageDown = rzdev::endpoint::StorageDownload;
const char* const kStorageUp = rzdev::endpoint::StorageUpload;
}  // namespace

class TestDispatcher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests tick by hand, so each tick is one step of the case.
        StartHeldEngine(service, mgr, uid);
    }

    void init()
    {
        StartCase(service);
    }

    void cleanup()
    {
        service->releaseGate();
        QVERIFY(mgr->waitForDone(kWaitMs));
    }

    void onePerDirection()
    {
        const _FileInfo first = Remote("first.bin", 1 << 20);
        const _FileInfo second = Remote("second.bin", 1024);
        service->setFault(kStorageDown, Fault::after(Fault::Gate, 64 * 1024, 1));
        const int a = QueueDownload(first, service.localDir());
        const int b = QueueDownload(second, service.localDir());
        const int u = QueueFile(service.makeFile("up.txt", "upload"), "0");

        mgr->DueTask();  // the first download and the upload start at the same tick
        QVERIFY(service->waitGateReached(kWaitMs));
        QVERIFY(mgr->IsDownLoadRunning());
        QTRY_COMPARE_WITH_TIMEOUT(State(u), QString("done"), kWaitMs);

        // The second download is taken and given back while the first runs, keeping its place.
        for (int tick = 0; tick < 3; ++tick) {
            mgr->DueTask();
            QCOMPARE(State(b), QString("waiting"));
            QCOMPARE(State(a), QString("taken"));
        }
        QCOMPARE(service->requestCount("file/get_file_info"), 1);

        service->releaseGate();
        QTRY_COMPARE_WITH_TIMEOUT(State(a), QString("done"), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!mgr->IsDownLoadRunning(), kWaitMs);
        mgr->DueTask();
        QTRY_COMPARE_WITH_TIMEOUT(State(b), QString("done"), kWaitMs);
    }

    void movesStartAsTheyCome()
    {
        const std::string dest = service->addFolder(uid, "0", "Dest");
        AddFolderToModel(dest, "0", "Dest");
        std::vector<int> ids;
        for (const char* name : {"M1", "M2", "M3"}) {
            const std::string id = service->addFolder(uid, "0", name);
            const _FileInfo folder = AddFolderToModel(id, "0", name);
            ids.push_back(QueueMove(folder, QString::fromStdString(dest)));
        }
        // A download queued behind the moves waits its turn in the same list.
        const int download = QueueDownload(Remote("behind.bin", 10), service.localDir());
        // The moves report from pool threads at once; like the folder tree, the test hears them
        // queued on its own thread (a spy would be appended to from all of them at the same time).
        QObject listener;
        QList<QStringList> moved;
        connect(mgr, &QRZWorkingThreadMgr::SigMoveFolder, &listener,
                [&moved](QString id, QString from, QString to) { moved.append({id, from, to}); },
                Qt::QueuedConnection);
        service->setFault("dir/move_dir", Fault::of(Fault::Stall));
        for (int tick = 0; tick < 3; ++tick)
            mgr->DueTask();
        // All three are at the service at once.
        QVERIFY(service->waitGateReached(kWaitMs, 3));
        QCOMPARE(State(download), QString("waiting"));
        service->clearFaults();
        service->releaseGate();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 3, kWaitMs);
        for (int id : ids)
            QCOMPARE(State(id), QString("gone"));
        QString found;
        QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath("/Dest/M2", found));
        QCOMPARE(moved.at(0).at(2), QString::fromStdString(dest));
        mgr->DueTask();
        QTRY_COMPARE_WITH_TIMEOUT(State(download), QString("done"), kWaitMs);
    }

    // The pool does not shrink with the machine: on one core as on eight, a move starts while
    // an upload and a download run.
    void moveStartsWhileBothDirectionsRun()
    {
        const std::string dest = service->addFolder(uid, "0", "MoveDest");
        AddFolderToModel(dest, "0", "MoveDest");
        const std::string id = service->addFolder(uid, "0", "Mover");
        const _FileInfo folder = AddFolderToModel(id, "0", "Mover");
        service->setFault(kStorageUp, Fault::after(Fault::Gate, 64 * 1024, 1));
        service->setFault(kStorageDown, Fault::after(Fault::Gate, 64 * 1024, 1));
        const int up = QueueFile(service.makeFileOfSize("held-up.bin", 1 << 20), "0");
        const int down = QueueDownload(Remote("held-down.bin", 1 << 20), service.localDir());
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs, 2));

        const int move = QueueMove(folder, QString::fromStdString(dest));
        mgr->DueTask();
        QVERIFY(service->waitForRequests("dir/move_dir", 1, kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(State(move), QString("gone"), kWaitMs);
        QVERIFY(service->disk(uid).folder(dest, "Mover"));
        QCOMPARE(State(up), QString("taken"));
        QCOMPARE(State(down), QString("taken"));
        service->releaseGate();
        QTRY_COMPARE_WITH_TIMEOUT(State(up), QString("done"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(State(down), QString("done"), kWaitMs);
    }

    // The end of a transfer starts the next at once: no tick comes during the case, only the
    // first task is started by hand, and every later one must follow its predecessor's end.
    void nextTaskStartsWhenOneEnds_data()
    {
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<int>("count");
        QTest::newRow("small uploads") << false << 50;
        QTest::newRow("small downloads") << true << 50;
        QTest::newRow("a folder's worth of uploads") << false << 2000;
    }

    void nextTaskStartsWhenOneEnds()
    {
        QFETCH(bool, downloads);
        QFETCH(int, count);
        static int round = 0;
        ++round;
        std::vector<int> ids;
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("next%1-%2.txt").arg(round).arg(i);
            ids.push_back(downloads ? QueueDownload(Remote(names.last(), 100), service.localDir())
                                    : QueueFile(service.makeFile(names.last(), QByteArray(100, 'n')), "0"));
        }
        QTimer* timer = mgr->DispatchTimer();
        const int interval = timer->interval();
        const auto restore = qScopeGuard([&] {
            mgr->HoldTicks(true);
            timer->setInterval(interval);
        });
        timer->setInterval(kNoTickMs);
        mgr->HoldTicks(false);
        QSignalSpy ticks(timer, &QTimer::timeout);
        mgr->DueTask();

        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const auto left = [&] { return downloads ? queue->DownLoadTaskCount() : queue->UpLoadTaskCount(); };
        QTRY_COMPARE_WITH_TIMEOUT(left(), 0, QueueWaitMs(count));
        QCOMPARE(ticks.count(), 0);
        CTaskDispModel::TaskDispMap done;
        CTaskDispModel::Instance()->GetSucTaskDispMap(done);
        for (int id : ids)
            QVERIFY2(Row(done, id), qPrintable(QString::number(id)));
        if (!downloads) {
            const rzdev::DiskState disk = service->disk(uid);
            for (const QString& name : names)
                QVERIFY2(disk.file("0", name.toStdString()), qPrintable(name));
        }
    }

    // What the exit and the account switch do while an upload and a download run.
    void abortStopsRunningTransfersAndNumberingGoesOn()
    {
        const QString big = service.makeFileOfSize("big.bin", 4 << 20);
        service->setFault(kStorageUp, Fault::after(Fault::Gate, 256 * 1024, 1));
        service->setFault(kStorageDown, Fault::after(Fault::Gate, 256 * 1024, 1));
        const int up = QueueFile(big, "0");
        const int down = QueueDownload(Remote("down.bin", 4 << 20), service.localDir());
        const int waitingUp = QueueFile(service.makeFile("later.txt", "x"), "0");
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs, 2));

        mgr->AbortTransfers();
        QVERIFY(!mgr->IsUpLoadRunning());
        QVERIFY(!mgr->IsDownLoadRunning());
        for (int id : {up, down, waitingUp})
            QCOMPARE(State(id), QString("gone"));
        // The gates stay shut: the stop requests alone end both transfers.
        QVERIFY(mgr->waitForDone(kWaitMs));
        QVERIFY(!service->disk(uid).file("0", "big.bin"));

        // Another account signs in; the numbers go on.
        const std::string other = "switch@rezmo.test";
        service->addAccount(other, "pw-switch-1");
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(other, "pw-switch-1"), 0);
        const int next = QueueFile(service.makeFile("after.txt", "y"), "0");
        QCOMPARE(next, waitingUp + 1);
        mgr->DueTask();
        QTRY_COMPARE_WITH_TIMEOUT(State(next), QString("done"), kWaitMs);
        QCOMPARE(SignedIn::signIn(service), 0);
    }

    void workerOutlivesThePane()
    {
        auto pane = std::make_unique<RZFileView>();
        QCOMPARE(mgr->FileView(), pane.get());
        QSignalSpy added(pane.get(), &RZFileView::SigFolderAdd);
        const QString root = service.makeTree({"Shown/", "Gone/"});
        QueueFolder(root + "/Shown", "0");
        mgr->DueTask();
        // A live pane hears of the folder on the GUI thread.
        QVERIFY(added.wait(kWaitMs));

        service->setFault("dir/create_dir", Fault::of(Fault::Stall, 1));
        const int gone = QueueFolder(root + "/Gone", "0");
        QTRY_VERIFY_WITH_TIMEOUT(!mgr->IsUpLoadRunning(), kWaitMs);
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs));
        pane.reset();
        QCOMPARE(mgr->FileView(), nullptr);
        service->releaseGate();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QCoreApplication::sendPostedEvents();  // what the worker handed over finds no pane
        QCOMPARE(State(gone), QString("gone"));
        QString id;
        QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath("/Gone", id));
    }

private:
    _FileInfo Remote(const QString& name, int size)
    {
        _FileInfo record;
        record.id = QString::fromStdString(
            service->addFile(uid, "0", name.toStdString() + std::to_string(++seeded), std::string(size, 'z')));
        record.name = name + QString::number(seeded);
        record.pid = "0";
        record.length = QString::number(size);
        return record;
    }

    _FileInfo AddFolderToModel(const std::string& id, const QString& pid, const QString& name)
    {
        _FileInfo folder;
        folder.id = QString::fromStdString(id);
        folder.pid = pid;
        folder.name = name;
        folder.isDir = true;
        CRZDataMgr::InitInstance()->AddFileInfo(folder.id, folder.pid, folder);
        return folder;
    }

    TestService service;
    std::string uid;
    QRZWorkingThreadMgr* mgr = nullptr;
    int seeded = 0;
};

RZ_TEST_MAIN(TestDispatcher)
#include "test_dispatcher.moc"
