// 退出 and 切换帐户 that come while the main window waits on the service: their question comes at
// once, over the wait; 取消 leaves the call as if nothing had been asked, 确定 gives it up at once
// and the end runs only once it has returned. Requests that no window waits for (the account's
// transfers) are left alone until the user has answered.
#include "RZFileContolMessageDlg.h"
#include "RZGuiWait.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <thread>

using rzdev::Fault;

namespace {
constexpr int kHeldMs = 10000;
// A given-up request notices at its next progress report, about a second at most.
constexpr int kAtOnceMs = 2000;

enum Step { Exit, Switch, EndingSignal };

void Ask(RZMyMainWindow* window, Step step)
{
    switch (step) {
    case Exit:
        window->RequestClose();
        break;
    case Switch:
        window->RequestChangeAccount();
        break;
    case EndingSignal:
        window->RequestEndSession();
        break;
    }
}
}  // namespace

class TestEndDuringWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture.Start(); }
    void init() { fixture.NewCase(); }
    void cleanup()
    {
        fixture.server().releaseGate();
        fixture.server().clearFaults();
        if (poolRequest.joinable())
            poolRequest.join();
        fixture.EndCase();
    }
    void questionAtOnceAndCancelLetsTheCallGoOn_data();
    void questionAtOnceAndCancelLetsTheCallGoOn();
    // Last: the end it makes quits the application, which ends any later modal run at once.
    void exitAnsweredYesGivesUpTheCallAtOnce();

private:
    // Holds the clock request of a pool thread and then one of a wait on the window, and asks
    // for `step` during the wait. Returns the wait's result.
    int WaitAndAsk(Step step);

    rztest::SignedInWindow fixture;
    std::thread poolRequest;
    std::atomic<int> poolResult{-1};
    qint64 waitEndedMs = -1;
    bool windowShownAtReturn = false;
    bool abandoned = false;
};

int TestEndDuringWait::WaitAndAsk(Step step)
{
    fixture.server().setFault(rzdev::endpoint::ServerTime, Fault::of(Fault::Stall));
    poolRequest = std::thread([this] {
        int time = 0;
        poolResult = RZHttpMgr::InitInstance()->GetServerTime(time);
    });
    if (!fixture.server().waitGateReached(kHeldMs))
        return -2;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        QVERIFY(RZGuiWait::Waiting());
        QVERIFY(fixture.server().waitGateReached(kHeldMs, 2));
        clock.start();
        Ask(fixture.window.get(), step);
    });
    const int result = RZGuiWait::Run([] {
        int time = 0;
        return RZHttpMgr::InitInstance()->GetServerTime(time);
    });
    abandoned = RZGuiWait::Abandoned();
    waitEndedMs = clock.isValid() ? clock.elapsed() : -1;
    windowShownAtReturn = fixture.window->isVisible();
    return result;
}

void TestEndDuringWait::questionAtOnceAndCancelLetsTheCallGoOn_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("退出") << int(Exit);
    QTest::newRow("切换帐户") << int(Switch);
}

void TestEndDuringWait::questionAtOnceAndCancelLetsTheCallGoOn()
{
    QFETCH(int, step);
    int questions = 0;
    bool askedInsideAWait = false;
    rztest::ModalDriver<RZFileContolMessageDlg> question([&](RZFileContolMessageDlg* dlg) {
        ++questions;
        askedInsideAWait = RZGuiWait::Waiting();
        // The call goes on while the question is up: the service answers meanwhile.
        fixture.server().releaseGate();
        dlg->done(0);  // 取消: the user keeps the session
    });

    const int result = WaitAndAsk(Step(step));
    poolRequest.join();

    QCOMPARE(questions, 1);
    QVERIFY(askedInsideAWait);
    QCOMPARE(poolResult.load(), int(rzresult::kOk));
    // As if nothing had been asked: the service's own answer.
    QCOMPARE(result, int(rzresult::kOk));
    QVERIFY(!abandoned);
    QVERIFY(fixture.window->isVisible());
    // Later waits send again.
    fixture.server().clearFaults();
    const int again = RZGuiWait::Run([] {
        int time = 0;
        return RZHttpMgr::InitInstance()->GetServerTime(time);
    });
    QCOMPARE(again, int(rzresult::kOk));
}

void TestEndDuringWait::exitAnsweredYesGivesUpTheCallAtOnce()
{
    rztest::ModalDriver<RZFileContolMessageDlg> question([&](RZFileContolMessageDlg* dlg) {
        dlg->done(1);  // 确定
    });
    const int result = WaitAndAsk(Exit);
    QTRY_VERIFY(!fixture.window->isVisible());
    fixture.server().releaseGate();
    poolRequest.join();

    QCOMPARE(result, int(rzresult::kNoAnswer));
    QVERIFY(abandoned);
    QVERIFY2(waitEndedMs >= 0 && waitEndedMs < kAtOnceMs, qPrintable(QString("ended after %1 ms").arg(waitEndedMs)));
    // The end had not begun when the call came back: it never runs inside a wait.
    QVERIFY(windowShownAtReturn);
}

RZ_TEST_MAIN(TestEndDuringWait)
#include "test_endduringwait.moc"
