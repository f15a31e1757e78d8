// A call a window waits for: the GUI thread keeps running, the user's input to the client's
// windows is dropped (not replayed afterwards), only live controls and the way out answer, results
// come back, and what waits for the end of every call runs only then, once.
#include "RZGuiWait.h"
#include "RZRequest.h"
#include "rztest.h"

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {
// A job that holds its thread until the test lets it go.
struct Held {
    // Set from the GUI thread, by a timer or a slot, and read in a loop on the job's thread, so it
    // is atomic; Wait returns only once it is true.
    std::atomic<bool> released{false};
    std::atomic<bool> started{false};
    void Wait()
    {
        // Marks that the job has begun, then polls every 2 ms so the job keeps its thread for as
        // long as the test wants the call to stay in progress.
        started = true;
        while (!released)
            QThread::msleep(2);
    }
};

// A shown, exposed and active window whose line edit has focus, so synthetic typing and clicks
// have a real target and would land unless the wait drops them.
struct Window {
    QWidget top;
    QLineEdit* edit = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("go"));
    QPushButton* close = new QPushButton(QStringLiteral("×"));
    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(close);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        top.activateWindow();
        edit->setFocus();
    }
};
}  // namespace

class TestGuiWait : public QObject {
    Q_OBJECT

private slots:
    void resultComesBackAndTimersRun();
    void inputDuringTheWaitIsDroppedNotReplayed();
    void liveControlsAnswerOtherWindowsDoNot();
    void askedDuringAWaitRunsOnceAfterIt();
    void stepsAfterWaitsRunOnlyOnceNoneWaits();
    void stepsWaitOutTheNextWaitOfTheSameCaller();
    void nestedWaitsAndOffThreadCalls();
    void theTestKitFailsANestedWait_data();
    void theTestKitFailsANestedWait();
};

namespace {
const char kChildArg[] = "--child-mode";
QString childMode;
}  // namespace

// Runs in a child: two waits, nested or one after the other, under the test kit's check.
class InChild : public QObject {
    Q_OBJECT

private slots:
    void waits()
    {
        Window w;
        Held outer;
        bool innerRan = false;
        // Fires about 20 ms into the outer wait. In "nested" mode a second Run starts inside the
        // outer one, which the test kit is expected to fail. In "after" mode WhenFree puts the
        // inner Run off until the outer wait ends, which should pass.
        QTimer::singleShot(20, [&] {
            if (childMode == "nested")
                RZGuiWait::Run([&] { innerRan = true; });
            else
                RZGuiWait::WhenFree(&w.top, "inner", [&] { RZGuiWait::Run([&] { innerRan = true; }); });
            // Outer is released here rather than by the inner job: in "after" mode the inner Run
            // cannot start until the outer call has returned.
            outer.released = true;
        });
        RZGuiWait::Run([&] { outer.Wait(); });
        // QTRY_VERIFY keeps the event loop turning, so the deferred inner call gets the chance to
        // run once the outer Run is back.
        QTRY_VERIFY(innerRan);
    }
};

void TestGuiWait::resultComesBackAndTimersRun()
{
    Window w;
    Held held;
    int ticks = 0;
    QTimer ticker;
    // The job ends only after the fifth tick. At 10 ms a tick that is about 50 ms, so Run
    // returning at all shows that GUI-thread timers kept firing during the wait.
    connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5)
            held.released = true;
    });
    ticker.start(10);
    bool onOtherThread = false;
    // The job reports whether it ran off the GUI thread, and its int result must come back as
    // Run's return value.
    const int result = RZGuiWait::Run([&] {
        onOtherThread = QThread::currentThread() != qApp->thread();
        held.Wait();
        return 42;
    });
    QCOMPARE(result, 42);
    QVERIFY(onOtherThread);
    QVERIFY(ticks >= 5);
    QVERIFY(!RZGuiWait::Waiting());
    // A job that returns at once with a non-ASCII QString checks that results other than int come
    // back intact.
    const QString text = RZGuiWait::Run([] { return QStringLiteral("文本"); });
    QCOMPARE(text, QStringLiteral("文本"));
}

void TestGuiWait::inputDuringTheWaitIsDroppedNotReplayed()
{
    Window w;
    Held held;
    int clicks = 0;
    connect(w.button, &QPushButton::clicked, [&] { ++clicks; });
    bool busyCursor = false;
    // Fires while the job is still held: it records the cursor, then sends typing, Return, a click
    // and a double click. None of these may reach the window.
    QTimer::singleShot(20, [&] {
        QVERIFY(RZGuiWait::Waiting());
        // The busy cursor is taken during the wait; the check after Run shows it has been removed
        // again.
        busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        QTest::keyClicks(w.edit, QStringLiteral("zz"));
        QTest::keyClick(w.edit, Qt::Key_Return);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QTest::mouseDClick(w.button, Qt::LeftButton);
        held.released = true;
    });
    RZGuiWait::Run([&] { held.Wait(); });
    QVERIFY(busyCursor);
    QVERIFY(!QApplication::overrideCursor());
    // Flushes the posted and queued events, so input that had only been held back and replayed
    // would show up before the checks below.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.edit->text(), QString());
    QCOMPARE(clicks, 0);
    // Input reaches the window again once the call is back.
    QTest::keyClicks(w.edit, QStringLiteral("ok"));
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.edit->text(), QStringLiteral("ok"));
    QCOMPARE(clicks, 1);
}

void TestGuiWait::liveControlsAnswerOtherWindowsDoNot()
{
    Window w;
    QLineEdit other;
    other.show();
    QLineEdit question;
    // The marked line edit stays live, so its "cd" arrives while "ab" typed into the unmarked
    // window is dropped.
    RZGuiWait::TakesInput(&question);
    question.show();
    QPushButton opener(QStringLiteral("gear"));
    // A control marked as opening a menu still answers: its one click is counted.
    RZGuiWait::OpensMenu(&opener);
    int openerClicks = 0;
    connect(&opener, &QPushButton::clicked, [&] { ++openerClicks; });
    opener.show();
    QMenu menu;
    int chosen = 0, ended = 0;
    QAction* settings = menu.addAction(QStringLiteral("设置"), [&] { ++chosen; });
    QAction* quit = menu.addAction(QStringLiteral("退出"), [&] { ++ended; });
    // Only the item marked as ending the session answers inside the menu. "settings" must stay
    // unchosen both by click and by Return, while "quit" fires once.
    RZGuiWait::EndsSession(quit);
    Held held;
    bool closeClicked = false;
    connect(w.close, &QPushButton::clicked, [&] {
        closeClicked = true;
        held.released = true;
    });
    QTimer::singleShot(20, [&] {
        QTest::keyClicks(&other, QStringLiteral("ab"));
        QTest::keyClicks(&question, QStringLiteral("cd"));
        QTest::mouseClick(&opener, Qt::LeftButton);
        menu.popup(QPoint(10, 10));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(settings).center());
        menu.setActiveAction(settings);
        QTest::keyClick(&menu, Qt::Key_Return);
        QTest::keyClick(&menu, Qt::Key_Down);  // moving about works
        menu.setActiveAction(quit);
        QTest::keyClick(&menu, Qt::Key_Return);
        QTest::mouseClick(w.close, Qt::LeftButton);
    });
    // Nothing else would release the job: a close control eaten would hang the test.
    QTimer::singleShot(5000, [&] { held.released = true; });
    // w.close is given to this call as its way out; clicking it is what releases the held job.
    RZGuiWait::Run([&] { held.Wait(); }, {w.close});
    QVERIFY(closeClicked);
    QCOMPARE(other.text(), QString());
    QCOMPARE(question.text(), QStringLiteral("cd"));
    QCOMPARE(openerClicks, 1);
    QCOMPARE(chosen, 0);
    QCOMPARE(ended, 1);
    // Once the call is back every item works again.
    menu.popup(QPoint(10, 10));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(settings).center());
    QCOMPARE(chosen, 1);
}

void TestGuiWait::askedDuringAWaitRunsOnceAfterIt()
{
    Window w;
    Held held;
    int runs = 0;
    bool ranInsideAWait = false;
    // Counts runs and records whether each run happened while a wait was still in progress.
    const auto step = [&] {
        ++runs;
        ranInsideAWait = RZGuiWait::Waiting();
    };
    QTimer::singleShot(20, [&] {
        // Three asks under the same key on the same window during one wait are expected to
        // collapse into a single run once the wait is over.
        for (int i = 0; i < 3; ++i)
            RZGuiWait::WhenFree(&w.top, "refresh", step);
        // Nothing runs while the wait lasts.
        QCOMPARE(runs, 0);
        held.released = true;
    });
    RZGuiWait::Run([&] { held.Wait(); });
    QTRY_COMPARE(runs, 1);
    QVERIFY(!ranInsideAWait);
    // A further 20 ms with no second run shows the duplicate asks left nothing queued behind them.
    QTest::qWait(20);
    QCOMPARE(runs, 1);
    // With no wait it runs in place.
    RZGuiWait::WhenFree(&w.top, "refresh", step);
    QCOMPARE(runs, 2);
}

void TestGuiWait::stepsAfterWaitsRunOnlyOnceNoneWaits()
{
    Window w;
    Held held;
    QStringList order;
    QTimer::singleShot(20, [&] {
        RZGuiWait::AfterWaits(&w.top, [&] { order << QStringLiteral("after"); });
        auto* gone = new QObject;
        // The step belongs to an object deleted before the wait ends, so "gone" must never appear
        // in the order.
        RZGuiWait::AfterWaits(gone, [&] { order << QStringLiteral("gone"); });
        delete gone;
        // Still inside the wait 30 ms later: "after" has not run by then, and it only follows
        // "returned", that is, once the caller is back in the event loop.
        QTimer::singleShot(30, [&] {
            order << QStringLiteral("still waiting");
            held.released = true;
        });
    });
    RZGuiWait::Run([&] { held.Wait(); });
    order << QStringLiteral("returned");
    QTRY_COMPARE(order, (QStringList{"still waiting", "returned", "after"}));
    // With no wait the step is queued, not run inside the caller.
    bool ran = false;
    RZGuiWait::AfterWaits(&w.top, [&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

void TestGuiWait::stepsWaitOutTheNextWaitOfTheSameCaller()
{
    // A caller that waits twice in a row never returns to the event loop in between: a step
    // asked for during the first wait must not run inside the second.
    Window w;
    Held first;
    Held second;
    QStringList order;
    QTimer::singleShot(20, [&] {
        RZGuiWait::AfterWaits(&w.top, [&] { order << QStringLiteral("after"); });
        first.released = true;
    });
    // The first call returns and the same caller goes straight into a second Run, with no trip
    // through the event loop in between.
    RZGuiWait::Run([&] { first.Wait(); });
    QTimer::singleShot(20, [&] {
        order << QStringLiteral("second waits");
        second.released = true;
    });
    RZGuiWait::Run([&] { second.Wait(); });
    order << QStringLiteral("returned");
    // The step asked for during the first wait must come after the second wait and after the
    // caller's own code, not inside the second wait.
    QTRY_COMPARE(order, (QStringList{"second waits", "returned", "after"}));
}

void TestGuiWait::nestedWaitsAndOffThreadCalls()
{
    // This one nests on purpose: the test kit's check is set aside for it.
    const RZRequest::NestedWaitWatch kitWatch = RZRequest::WatchNestedWait(nullptr);
    QVERIFY(kitWatch);
    struct PutBack {
        RZRequest::NestedWaitWatch watch;
        ~PutBack() { RZRequest::WatchNestedWait(watch); }
    } putBack{kitWatch};
    Window w;
    Held outer;
    int inner = 0;
    QTimer::singleShot(20, [&] {
        // A Run started inside the outer wait hands its value back, and Waiting stays true
        // afterwards because the outer call is still in progress.
        inner = RZGuiWait::Run([] { return 7; });
        QVERIFY(RZGuiWait::Waiting());
        outer.released = true;
    });
    RZGuiWait::Run([&] { outer.Wait(); });
    QCOMPARE(inner, 7);
    QVERIFY(!RZGuiWait::Waiting());
    QVERIFY(!QApplication::overrideCursor());
    // From a pool thread the call just runs there.
    bool sameThread = false;
    // On a plain std::thread the job runs on the calling thread itself, with no hand-off.
    std::thread([&] {
        const auto self = QThread::currentThread();
        RZGuiWait::Run([&] { sameThread = QThread::currentThread() == self; });
    }).join();
    QVERIFY(sameThread);
}

void TestGuiWait::theTestKitFailsANestedWait_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fails");
    // Only the nested case is expected to make the child fail; a wait put off until after the
    // first one passes.
    QTest::newRow("a wait inside a wait") << "nested" << true;
    QTest::newRow("a wait after the wait") << "after" << false;
}

void TestGuiWait::theTestKitFailsANestedWait()
{
    QFETCH(QString, mode);
    QFETCH(bool, fails);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same program again with the child flag and mode, so that main runs InChild
    // instead of this suite.
    child.start(QCoreApplication::applicationFilePath(), QStringList{kChildArg, mode});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray said = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, said.constData());
    QVERIFY2(child.exitCode() == (fails ? 1 : 0), said.constData());
    // The child's output must contain the kit's exact failure line exactly when the row expects a
    // failure. The output is also the message shown if a check fails.
    QVERIFY2(said.contains("FAIL!  : InChild::waits() a window's call waits inside another's wait") == fails,
             said.constData());
}

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Needs both the flag and the mode argument; anything else runs the normal suite.
    if (argc > 2 && qstrcmp(argv[1], kChildArg) == 0) {
        childMode = QString::fromLocal8Bit(argv[2]);
        InChild checks;
        // The child runner gets only the program path, so the flag and the mode are not read as
        // test options.
        return rztest::Exec(&checks, QStringList{QCoreApplication::applicationFilePath()});
    }
    TestGuiWait test;
    return rztest::Exec(&test, argc, argv);
}
#include "test_guiwait.moc"
