// The user's actions on a service that stops answering after some of their requests: the window
// waits about one limit, however many requests the action would make, and sends none after the
// one that got no answer; what was done before it is shown, and the space figures stay as they
// were when the space was not asked for. A service that answers is never cut short. 退出 and
// 切换帐户 asked during an action and answered 取消 leave it to finish as if nothing was asked.
#include "ActionTable.h"
#include "RZServiceConfig.h"
#include "rztest.h"

using namespace rztest;

namespace {
// The window's limit here: a request held at the stand-in gives up after it.
constexpr int kLimitSecs = 1;
constexpr int kLimitMs = kLimitSecs * 1000;
// What a wait of one limit may take beyond it (the space figures painted, a box closed).
constexpr int kOverMs = kLimitMs / 2;
// How soon a question comes "at once".
constexpr int kAtOnceMs = 1000;
}  // namespace

class StalledActionsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    ActionBench bench{f};
    RZServiceConfig configured;

    void UseLimit(int secs)
    {
        RZServiceConfig config = configured;
        config.guiRequestTimeout = secs;
        RZServiceConfig::SetCurrent(config);
    }

private slots:
    void initTestCase()
    {
        f.Start();
        bench.Start();
        configured = RZServiceConfig::Current();
    }
    void init() { f.NewCase(); }
    void cleanup()
    {
        f.server().releaseGate();
        f.server().clearFaults();
        RZServiceConfig::SetCurrent(configured);
        bench.Reset();
        f.EndCase();
    }

    void oneLimitPerAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stallAt");  // the endpoint that stops answering, "" none
        QTest::addColumn<int>("after");        // requests to it answered before it stops; -1:
                                               // each one answered, after most of a limit
        for (const char* name : {"delete", "move", "restore", "purge", "hot save"}) {
            const TableAction* action = FindAction(name);
            for (int after : {0, 1, 2})
                QTest::addRow("%s, stalls after %d", name, after) << QString(name) << action->endpoint << after;
        }
        QTest::newRow("delete folders, stalls after 1") << "delete folders" << "dir/delete_dir" << 1;
        QTest::newRow("empty, stalls") << "empty" << "recycle/truncate_recycle" << 0;
        QTest::newRow("refresh, stalls at once") << "refresh" << kListing << 0;
        QTest::newRow("refresh, stalls after 2 listings") << "refresh" << kListing << 2;
        QTest::newRow("user info, profile stalls") << "user info" << rzdev::endpoint::BrixoProfile << 0;
        QTest::newRow("user info, avatar stalls") << "user info" << rzdev::endpoint::Avatar << 0;
        QTest::newRow("new folder, stalls") << "new folder" << "dir/create_dir" << 0;
        QTest::newRow("rename, stalls") << "rename" << "file/rename_file" << 0;
        // The space request itself gets no answer: a failed space request reads 0M/0G.
        QTest::newRow("delete, space stalls") << "delete" << kQuota << 0;
        // A service that answers: every item, and the follow-up.
        for (const TableAction& action : kTableActions)
            QTest::addRow("%s, answered", action.name) << QString(action.name) << QString() << 0;
        // Slowly: the action takes longer than a limit, and is not cut short for it.
        QTest::newRow("delete, each answered late") << "delete" << "file/delete_file" << -1;
        QTest::newRow("hot save, each answered late") << "hot save" << "file/save_file_to_my_box" << -1;
    }

    void oneLimitPerAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, stallAt);
        QFETCH(int, after);
        const TableAction& which = *FindAction(action);
        UseLimit(kLimitSecs);
        bench.Prepare(which);
        if (QTest::currentTestFailed())
            return;
        ActionDialogs dialogs;
        dialogs.moveTarget = bench.folderT;
        const bool late = after < 0;
        if (!stallAt.isEmpty())
            f.server().setFault(stallAt.toStdString(), rzdev::Fault::of(rzdev::Fault::Stall).afterRequests(std::max(after, 0)));
        // A late service answers each request once it has waited most of a limit.
        QTimer answerLate;
        QElapsedTimer heldFor;
        connect(&answerLate, &QTimer::timeout, [&] {
            if (!f.server().waitGateReached(0)) {
                heldFor.invalidate();
            } else if (!heldFor.isValid()) {
                heldFor.start();
            } else if (heldFor.elapsed() >= kLimitMs * 6 / 10) {
                heldFor.invalidate();
                f.server().releaseGate();
            }
        });
        if (late)
            answerLate.start(10);
        int itemsAtGate = -1;
        bench.atGate = [&] { itemsAtGate = bench.ItemRequests(); };
        bench.Begin();
        if (QTest::currentTestFailed())
            return;
        bench.Finish(10 * kLimitMs, !stallAt.isEmpty());
        answerLate.stop();
        if (late) {
            // Not cut short: every item done, the space asked, more than a limit in all.
            QVERIFY2(bench.Waited() > which.items * kLimitMs / 2, qPrintable(QString::number(bench.Waited())));
            QCOMPARE(int(bench.DoneAtService().size()), which.items);
            QCOMPARE(bench.FollowUpRequests(), 1);
            bench.CheckShown(bench.DoneAtService(), true);
            QCOMPARE(f.messageTexts(), QStringList());
            return;
        }

        const bool itemsStall = stallAt == which.endpoint;
        const bool readingStalls = !stallAt.isEmpty() && !itemsStall && stallAt != kQuota;
        const bool stalled = !stallAt.isEmpty();
        // One limit for the action, not one per request it would have made.
        const qint64 waited = bench.Waited();
        if (stalled)
            QVERIFY2(waited >= kLimitMs - 100 && waited < kLimitMs + kOverMs, qPrintable(QString("waited %1 ms").arg(waited)));
        else
            QVERIFY2(waited < kLimitMs, qPrintable(QString("waited %1 ms").arg(waited)));
        QCOMPARE(bench.WaitedAtGate(), stalled);

        // Nothing is sent after the request that got no answer.
        if (itemsStall && action == "refresh") {
            // The walk lists ahead: the listings on their way when the first one stalled.
            QVERIFY2(bench.ItemRequests() <= after + 1 + RZHttpMgr::kListingsInFlight,
                     qPrintable(QString::number(bench.ItemRequests())));
        } else if (itemsStall) {
            QCOMPARE(bench.ItemRequests(), itemsAtGate);
            if (which.items > 1)
                QCOMPARE(bench.ItemRequests(), after + 1);
        } else if (action != "refresh") {
            QCOMPARE(bench.ItemRequests(), which.items);
        }
        // A move goes item by item, each moved one followed by the space: those before the
        // stall were asked.
        const bool followUpAsked = action == "move" ? !readingStalls && (!itemsStall || after > 0)
                                                    : !itemsStall && !readingStalls;
        if (*which.followUp)
            QCOMPARE(bench.FollowUpRequests() >= 1, followUpAsked);
        // A move refreshes the space for each item it moved.
        if (which.followUp == QLatin1String(kQuota) && action != "move")
            QCOMPARE(bench.FollowUpRequests(), followUpAsked ? 1 : 0);
        if (action == "user info")
            QCOMPARE(f.server().requestCount(rzdev::endpoint::Avatar), stallAt == rzdev::endpoint::BrixoProfile ? 0 : 1);

        // What was done before is shown; the rest is as it was.
        std::set<QString> done = bench.DoneAtService();
        if (which.items > 1 || action == "new folder" || action == "rename")
            QCOMPARE(int(done.size()), itemsStall ? std::min(after, which.items) : which.items);
        if ((action == "refresh" && !stalled) || (action == "user info" && stallAt != rzdev::endpoint::BrixoProfile))
            done.insert(action);
        if (action == "user info" && stallAt == rzdev::endpoint::BrixoProfile)
            done.insert("user info, no profile");
        bench.CheckShown(done, followUpAsked && which.followUp == QLatin1String(kQuota), stallAt != kQuota);
        if (QTest::currentTestFailed())
            return;
        if (stallAt == kQuota)
            QCOMPARE(bench.SpaceShown(), QString("0M/0G"));

        // The messages are the Part's own: a failed rename says so, a failed refresh says so,
        // everything else that failed says nothing.
        QStringList boxes = dialogs.texts;
        boxes.removeAll("是否删除选中文件到回收站?");
        boxes.removeAll("是否彻底删除文件?此操作不能还原");
        boxes.removeAll("确认要永久删除回收站文件？");
        QCOMPARE(boxes, action == "rename" && stalled ? QStringList{kRenameFailed} : QStringList());
        QStringList notices = f.messageTexts();
        if (action == "refresh" && stalled)
            QCOMPARE(notices, QStringList{kFreshFailed});
        else if (action != "empty")
            QCOMPARE(notices, QStringList());
    }

    // 退出 or 切换帐户 while the action's first request is held: the question comes at once, over
    // the wait; 取消 lets the action go on, and it ends as it does without a question.
    void endAnsweredNo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QString>("held");  // the endpoint whose first request is held
        for (const TableAction& action : kTableActions) {
            QTest::addRow("%s, 退出 取消", action.name) << QString(action.name) << true << QString(action.endpoint);
            QTest::addRow("%s, 切换帐户 取消", action.name) << QString(action.name) << false << QString(action.endpoint);
        }
        // The question comes at once also during the action's follow-up.
        QTest::newRow("delete, space held, 退出 取消") << "delete" << true << kQuota;
    }

    void endAnsweredNo()
    {
        QFETCH(QString, action);
        QFETCH(bool, exit);
        QFETCH(QString, held);
        const TableAction& which = *FindAction(action);
        bench.Prepare(which);
        if (QTest::currentTestFailed())
            return;
        ActionDialogs dialogs;
        dialogs.moveTarget = bench.folderT;
        QElapsedTimer asked;
        qint64 questionAfterMs = -1;
        bool askedWhileWaiting = false;
        dialogs.endQuestion = [&](RZFileContolMessageDlg*) {
            questionAfterMs = asked.elapsed();
            askedWhileWaiting = RZGuiWait::Waiting();
            f.server().releaseGate();  // the service answers while the question is up
            return 0;
        };
        f.server().setFault(held.toStdString(), rzdev::Fault::of(rzdev::Fault::Stall, 1));
        bench.atGate = [&] {
            asked.start();
            if (exit)
                f.window->RequestClose();
            else
                f.window->RequestChangeAccount();
        };
        bench.Begin();
        if (QTest::currentTestFailed())
            return;
        bench.Finish(10000, true);

        QVERIFY(bench.WaitedAtGate());
        QCOMPARE(dialogs.endQuestions, 1);
        QVERIFY(askedWhileWaiting);
        QVERIFY2(questionAfterMs >= 0 && questionAfterMs < kAtOnceMs, qPrintable(QString::number(questionAfterMs)));
        // As if nothing had been asked: every item done, the follow-up asked, the session kept.
        QVERIFY(!RZGuiWait::Abandoned());
        std::set<QString> done = bench.DoneAtService();
        if (which.items > 1 || action == "new folder" || action == "rename")
            QCOMPARE(int(done.size()), which.items);
        if (action == "refresh" || action == "user info")
            done.insert(action);
        bench.CheckShown(done, which.followUp == QLatin1String(kQuota));
        if (*which.followUp)
            QVERIFY(bench.FollowUpRequests() >= 1);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.messageTexts(), QStringList());
    }
};

RZ_TEST_MAIN(StalledActionsTest)
#include "stalled_actions.moc"
