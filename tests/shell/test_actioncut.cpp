// The waits of one user action on a service that stops answering: once one of its requests runs
// out of time, the rest of the action (in the same wait or a later one) sends nothing and ends at
// once; a live service is never cut short; the next action sends again. Given up for the end, an
// action and every later wait send nothing until the switch's login resumes them.
#include "RZGuiWait.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

using rzdev::Fault;

namespace {
constexpr int kLimitSecs = 2;
constexpr int kLimitMs = kLimitSecs * 1000;
// A given-up request notices at its next progress report, about a second at most.
constexpr int kAtOnceMs = 1500;
const char kQuota[] = "file/get_quota";

int AskTime()
{
    int time = 0;
    return RZHttpMgr::InitInstance()->GetServerTime(time);
}

int AskSpace()
{
    qint64 used = 0, total = 0;
    return RZHttpMgr::InitInstance()->GetSpaceInfo(used, total);
}

// Back in the event loop outside every wait: the action is over.
void EndAction()
{
    QTRY_VERIFY(!RZGuiWait::ActionCut());
}
}  // namespace

class TestActionCut : public ServiceTest {
    Q_OBJECT

    QWidget window;
    RZServiceConfig configured;

    int Requests(const char* endpoint) { return service->requestCount(endpoint); }

private slots:
    void initTestCase()
    {
        ServiceTest::initTestCase();
        configured = RZServiceConfig::Current();
        RZServiceConfig config = configured;
        config.guiRequestTimeout = kLimitSecs;
        RZServiceConfig::SetCurrent(config);
        window.show();
    }
    void init()
    {
        ServiceTest::init();
        RZGuiWait::Resume();
    }
    void cleanup()
    {
        service->releaseGate();
        service->clearFaults();
        EndAction();
    }

    // n requests answered, then the service stops: the action waits one limit in all.
    void stalledServiceCutsTheRestOfTheAction_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<bool>("followUpInAnotherWait");
        QTest::newRow("first stalls, same wait") << 0 << false;
        QTest::newRow("third stalls, same wait") << 2 << false;
        QTest::newRow("first stalls, follow-up wait") << 0 << true;
        QTest::newRow("second stalls, follow-up wait") << 1 << true;
    }
    void stalledServiceCutsTheRestOfTheAction()
    {
        QFETCH(int, answered);
        QFETCH(bool, followUpInAnotherWait);
        constexpr int kItems = 4;
        // The stand-in answers `answered` requests and holds every later one.
        service->setFault(rzdev::endpoint::ServerTime, Fault::of(Fault::Stall).afterRequests(answered));
        QElapsedTimer clock;
        clock.start();
        std::vector<int> results = RZGuiWait::Run([] {
            std::vector<int> codes;
            for (int i = 0; i < kItems; ++i)
                codes.push_back(AskTime());
            return codes;
        });
        int space = -1;
        bool cutBeforeFollowUp = false;
        if (followUpInAnotherWait) {
            cutBeforeFollowUp = RZGuiWait::ActionCut();
            space = RZGuiWait::Run([] { return AskSpace(); });
        }
        const qint64 tookMs = clock.elapsed();

        std::vector<int> expected(kItems, int(rzresult::kNoAnswer));
        std::fill(expected.begin(), expected.begin() + answered, int(rzresult::kOk));
        QCOMPARE(results, expected);
        QCOMPARE(Requests(rzdev::endpoint::ServerTime), answered + 1);
        QVERIFY(RZGuiWait::ActionCut());
        QVERIFY(!RZGuiWait::Abandoned());
        if (followUpInAnotherWait) {
            QVERIFY(cutBeforeFollowUp);
            QCOMPARE(space, int(rzresult::kNoAnswer));
            QCOMPARE(Requests(kQuota), 0);
        }
        QVERIFY2(tookMs < kLimitMs + 1000, qPrintable(QString("took %1 ms").arg(tookMs)));

        // The next action sends again.
        service->releaseGate();
        service->clearFaults();
        EndAction();
        QCOMPARE(RZGuiWait::Run([] { return AskSpace(); }), int(rzresult::kOk));
        QCOMPARE(Requests(kQuota), 1);
    }

    // A token renewal inside an action is one of its requests: stalled, it cuts the rest.
    void stalledRenewalCutsTheAction()
    {
        service->setFault(kQuota, Fault::err(rzdev::errc::TokenExpired, 1));
        service->setFault(rzdev::endpoint::Token, Fault::of(Fault::Stall));
        QElapsedTimer clock;
        clock.start();
        const std::vector<int> results = RZGuiWait::Run([] {
            std::vector<int> codes;
            for (int i = 0; i < 3; ++i)
                codes.push_back(AskSpace());
            return codes;
        });
        const qint64 tookMs = clock.elapsed();
        // The first keeps the renewal's failure as its own; the rest were not sent.
        QCOMPARE(results, (std::vector<int>{int(rzresult::kTokenExpired), int(rzresult::kNoAnswer), int(rzresult::kNoAnswer)}));
        QCOMPARE(Requests(rzdev::endpoint::Token), 1);
        QCOMPARE(Requests(kQuota), 1);
        QVERIFY(RZGuiWait::ActionCut());
        QVERIFY2(tookMs < kLimitMs + 1000, qPrintable(QString("took %1 ms").arg(tookMs)));
        // The next action renews and answers.
        service->releaseGate();
        service->clearFaults();
        EndAction();
        QCOMPARE(RZGuiWait::Run([] { return AskSpace(); }), int(rzresult::kOk));
    }

    // A service that answers, however many requests and waits, is never cut short.
    void liveServiceIsNotCutShort()
    {
        constexpr int kItems = 12;
        int answered = 0;
        for (int wait = 0; wait < 3; ++wait) {
            answered += RZGuiWait::Run([] {
                int ok = 0;
                for (int i = 0; i < kItems; ++i)
                    ok += AskTime() == rzresult::kOk;
                return ok;
            });
        }
        QCOMPARE(answered, 3 * kItems);
        QVERIFY(!RZGuiWait::ActionCut());
        QCOMPARE(Requests(rzdev::endpoint::ServerTime), 3 * kItems);
    }

    // An error answer is the service answering: the action goes on.
    void errorAnswerDoesNotCut()
    {
        service->setFault(rzdev::endpoint::ServerTime, Fault::status(500, "oops", 1));
        const int first = RZGuiWait::Run([] { return AskTime(); });
        const int second = RZGuiWait::Run([] { return AskTime(); });
        QVERIFY(first != rzresult::kOk);
        QCOMPARE(second, int(rzresult::kOk));
        QVERIFY(!RZGuiWait::ActionCut());
    }

    // The end given up during a wait: it ends at once, and so does every later wait of any
    // action until Resume, without sending.
    void givenUpForTheEndUntilResumed()
    {
        service->setFault(rzdev::endpoint::ServerTime, Fault::of(Fault::Stall));
        QTimer::singleShot(0, [this] {
            QVERIFY(service->waitGateReached(kLimitMs));
            RZGuiWait::AbandonUntilEnd();
        });
        QElapsedTimer clock;
        clock.start();
        const int held = RZGuiWait::Run([] { return AskTime(); });
        const qint64 tookMs = clock.elapsed();
        QCOMPARE(held, int(rzresult::kNoAnswer));
        QVERIFY(RZGuiWait::Abandoned());
        QVERIFY2(tookMs < kAtOnceMs, qPrintable(QString("took %1 ms").arg(tookMs)));
        service->releaseGate();
        service->clearFaults();

        // A later action, too, until the switch's login resumes the waits.
        QTest::qWait(20);
        QCOMPARE(RZGuiWait::Run([] { return AskSpace(); }), int(rzresult::kNoAnswer));
        QVERIFY(RZGuiWait::Abandoned());
        QCOMPARE(Requests(kQuota), 0);
        RZGuiWait::Resume();
        EndAction();
        QCOMPARE(RZGuiWait::Run([] { return AskSpace(); }), int(rzresult::kOk));
        QCOMPARE(Requests(kQuota), 1);
    }
};

RZ_TEST_MAIN(TestActionCut)
#include "test_actioncut.moc"
