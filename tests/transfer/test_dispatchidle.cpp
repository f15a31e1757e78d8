// The dispatcher's ticks while nothing is queued: they stop, and every way a task becomes
// waiting again (queued here or by a worker, requeued, retried) starts them again, so no task
// is left behind by the idle pause.
#include "QRZWorkingThreadMgr.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QTimer>
#include <thread>

using namespace rztest;

namespace {
const int kWaitMs = 20000;
}  // namespace

class TestDispatchIdle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mgr = SignInTransferEngine(service, false);
        QVERIFY2(mgr, qPrintable(service.error()));
    }

    void init()
    {
        ResetEngine();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!Ticking(), kWaitMs);
    }

    void cleanup() { QVERIFY(mgr->waitForDone(kWaitMs)); }

    void emptyQueueStopsTheTicks()
    {
        // A failed task stays queued but is never taken again: nothing to tick for.
        const int id = QueueFile(service.makeFile("fails.txt", "x"), "0");
        _TaskInfo task;
        QVERIFY(CRZTaskQueMgr::InitInstance()->GetTask(id, task));
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);
        QTRY_VERIFY_WITH_TIMEOUT(Ticking(), kWaitMs);  // woken by the queueing
        QTRY_VERIFY_WITH_TIMEOUT(!Ticking(), kWaitMs);
        QVERIFY(!QTest::qWaitFor([this] { return Ticking(); }, 3 * QRZWorkingThreadMgr::kDispatchIntervalMs));
        QVERIFY(CRZTaskQueMgr::InitInstance()->GetTask(id, task));
        QCOMPARE(task.status, TaskStatus_UpLoadFailed);
    }

    void wakes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("queued on the GUI thread") << "gui";
        QTest::newRow("queued on another thread") << "thread";
        QTest::newRow("failed task retried") << "retry";
        QTest::newRow("requeued at the back by a worker") << "back";
    }

    void wakes()
    {
        QFETCH(QString, how);
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const QString local = service.makeFile(how + ".txt", how.toUtf8());
        int id = -1;
        if (how == "gui") {
            id = QueueFile(local, "0");
        } else if (how == "thread") {
            std::thread([&] { id = QueueFile(local, "0"); }).join();
        } else {
            // Queued while the ticks are held, then taken or failed by hand, as a worker
            // leaves it; the ticks stop again before the task comes back.
            mgr->HoldTicks(true);
            id = QueueFile(local, "0");
            _TaskInfo task;
            QVERIFY(queue->GetFirstAllowUploadTask(task));
            if (how == "retry")
                queue->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);
            mgr->HoldTicks(false);
            QTRY_VERIFY_WITH_TIMEOUT(!Ticking(), kWaitMs);
            if (how == "retry")
                queue->SetTaskDueStatus(task, TaskStatus_Waiting);
            else
                std::thread([&] { queue->MoveTaskToBack(task.id); }).join();
        }
        QTRY_VERIFY_WITH_TIMEOUT(Ticking(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(State(id), QString("done"), kWaitMs);
        QVERIFY(service->disk(service.uid().toStdString()).file("0", (how + ".txt").toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(!Ticking(), kWaitMs);
    }

    void heldTicksStayHeld()
    {
        // Tests and a paused dispatcher: a queued task wakes nothing until released.
        mgr->HoldTicks(true);
        const int id = QueueFile(service.makeFile("held.txt", "x"), "0");
        QVERIFY(!QTest::qWaitFor([this] { return Ticking(); }, 3 * QRZWorkingThreadMgr::kDispatchIntervalMs));
        QCOMPARE(State(id), QString("waiting"));
        mgr->HoldTicks(false);
        QTRY_COMPARE_WITH_TIMEOUT(State(id), QString("done"), kWaitMs);
    }

private:
    bool Ticking() const { return mgr->DispatchTimer()->isActive(); }

    TestService service;
    QRZWorkingThreadMgr* mgr = nullptr;
};

RZ_TEST_MAIN(TestDispatchIdle)
#include "test_dispatchidle.moc"
