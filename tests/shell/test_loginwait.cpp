// The login dialog while its sign-in waits on a slow service: it keeps painting and says that it
// signs in, takes no input (nothing typed or clicked meanwhile acts afterwards), lets the close
// control and the window manager end the sign-in at once with nothing stored, and gives up within
// one request limit however the two requests of the sign-in are held.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZGuiWait.h"
#include "RZHelpers.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SettingsWait.h"
#include "TestService.h"
#include "LoginParts.h"
#include "rztest.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <functional>

using rzdev::Fault;

using namespace loginparts;

namespace {

constexpr int kHeldMs = 10000;
// A given-up request notices at its next progress report, about a second at most.
constexpr int kAtOnceMs = 2000;
constexpr int kShortLimitSecs = 4;


// Runs `during` from the event loop once the sign-in that `press` starts is held at the
// stand-in, then returns when the sign-in has ended (a press on "登录" returns only then).
void WhileHeld(TestService& service, const std::function<void()>& press, const std::function<void()>& during)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(RZGuiWait::Waiting());
        QVERIFY(service->waitGateReached(kHeldMs));
        ran = true;
        during();
    });
    press();
    QVERIFY2(ran, "the sign-in did not wait");
}

}  // namespace

class TestLoginWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waitsPaintingAndDropsInput_data();
    void waitsPaintingAndDropsInput();
    void closingEndsTheSignInAtOnce_data();
    void closingEndsTheSignInAtOnce();
    void givesUpWithinOneLimit_data();
    void givesUpWithinOneLimit();

private:
    void fillIn(CRZLogInDlg& dlg);

    std::unique_ptr<TestService> service;
    RZCredentialStoreMemory* store = nullptr;
    RZServiceConfig configured;
};

void TestLoginWait::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    configured = RZServiceConfig::Current();
}

void TestLoginWait::init()
{
    RZServiceConfig::SetCurrent(configured);
    (*service)->clearFaults();
    (*service)->clearLog();
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    store = memory.get();
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::move(memory));
    QFile::remove(accountFile());
    QString none;
    RZAppStausInfoMgr::InitInstance()->SetUserInfo(none, none);
}

void TestLoginWait::cleanup()
{
    (*service)->clearFaults();
    (*service)->releaseGate();
    RZServiceConfig::SetCurrent(configured);
}

void TestLoginWait::fillIn(CRZLogInDlg& dlg)
{
    userField(dlg)->SetEditText(service->account());
    passField(dlg)->SetEditText(service->password());
    rememberBox(dlg)->SetCheck(true);
}

// Typed keys, clicks on the boxes and on "登录" itself, during either request of the sign-in.
void TestLoginWait::waitsPaintingAndDropsInput_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("token request, pressed") << QString(rzdev::endpoint::Token) << false;
    QTest::newRow("token request, Return") << QString(rzdev::endpoint::Token) << true;
    QTest::newRow("clock request, pressed") << QString(rzdev::endpoint::ServerTime) << false;
}

void TestLoginWait::waitsPaintingAndDropsInput()
{
    QFETCH(QString, held);
    QFETCH(bool, byReturn);
    (*service)->setFault(held.toStdString(), Fault::of(Fault::Stall, 1));
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    fillIn(dlg);
    QLineEdit* user = userField(dlg)->Field();
    user->setFocus();

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    const auto press = [&] {
        if (byReturn)
            QTest::keyClick(user, Qt::Key_Return);
        else
            QTest::mouseClick(logInControl(dlg), Qt::LeftButton);
    };
    WhileHeld(*service, press, [&] {
        QCOMPARE(logInControl(dlg)->text(), QStringLiteral("正在登录..."));
        QVERIFY(!logInControl(dlg)->isEnabled());
        QCOMPARE(errorText(dlg), QString());
        const int before = ticks;
        QTRY_VERIFY(ticks >= before + 5);
        // What a user does while waiting: typing on, unticking, pressing again, Escape.
        QTest::keyClicks(user, "zz");
        QTest::keyClick(user, Qt::Key_Backspace);
        QTest::keyClicks(passField(dlg)->Field(), "x");
        QTest::mouseClick(rememberBox(dlg), Qt::LeftButton);
        QTest::mouseClick(brixoBox(dlg), Qt::LeftButton);
        QTest::keyClick(user, Qt::Key_Return);
        QTest::mouseClick(logInControl(dlg), Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        (*service)->releaseGate();
    });

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.IsLogSuc());
    QCOMPARE(userField(dlg)->GetText(), service->account());
    QCOMPARE(passField(dlg)->GetText(), service->password());
    QVERIFY(rememberBox(dlg)->IsCheck());
    QVERIFY(brixoBox(dlg)->IsCheck());
    QCOMPARE(logInControl(dlg)->text(), QStringLiteral("登录"));
    QVERIFY(logInControl(dlg)->isEnabled());
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
    QVERIFY(!RZGuiWait::Waiting());
    // Nothing was stored up to act after the sign-in either.
    QCoreApplication::processEvents();
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
}

// The close control and the window manager's close, during either request, with "记住密码".
void TestLoginWait::closingEndsTheSignInAtOnce_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("close control, token request") << QString(rzdev::endpoint::Token) << false;
    QTest::newRow("window manager, token request") << QString(rzdev::endpoint::Token) << true;
    QTest::newRow("close control, clock request") << QString(rzdev::endpoint::ServerTime) << false;
}

void TestLoginWait::closingEndsTheSignInAtOnce()
{
    QFETCH(QString, held);
    QFETCH(bool, byWindowManager);
    (*service)->setFault(held.toStdString(), Fault::of(Fault::Stall));
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    fillIn(dlg);

    QElapsedTimer clock;
    bool hiddenAtOnce = false;
    WhileHeld(*service, [&] { QTest::mouseClick(logInControl(dlg), Qt::LeftButton); }, [&] {
        clock.start();
        if (byWindowManager) {
            QCloseEvent close;
            QCoreApplication::sendEvent(dlg.windowHandle(), &close);
        } else {
            QTest::mousePress(closeControl(dlg), Qt::LeftButton);
        }
        hiddenAtOnce = !dlg.isVisible();
    });
    const qint64 endedMs = clock.elapsed();

    QVERIFY(hiddenAtOnce);
    QVERIFY2(endedMs < kAtOnceMs, qPrintable(QString("ended after %1 ms").arg(endedMs)));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.IsLogSuc());
    QCOMPARE(errorText(dlg), QString());
    // Nothing of that sign-in is kept: no account file, no keyring call, no user in memory.
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(accountFile()));
    QCOMPARE(store->Calls(), 0);
    QString name, password;
    RZAppStausInfoMgr::InitInstance()->GetUserInfo(name, password);
    QCOMPARE(name, QString());
}

// However the requests are held, the sign-in ends within one window limit, not one per request;
// a held clock request leaves time for the token request, on the local clock.
void TestLoginWait::givesUpWithinOneLimit_data()
{
    QTest::addColumn<bool>("holdClock");
    QTest::addColumn<bool>("holdToken");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("withinMs");
    const int limitMs = kShortLimitSecs * 1000;
    const QString noServer = QStringLiteral("无法连接服务器.");
    QTest::newRow("both held") << true << true << int(rzresult::kNoAnswer) << noServer << limitMs + 500;
    QTest::newRow("token held") << false << true << int(rzresult::kNoAnswer) << noServer << limitMs + 500;
    // The clock's share is a quarter of the limit; the rest is the token request's.
    QTest::newRow("clock held") << true << false << int(rzresult::kOk) << QString() << limitMs + 500;
}

void TestLoginWait::givesUpWithinOneLimit()
{
    QFETCH(bool, holdClock);
    QFETCH(bool, holdToken);
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(int, withinMs);
    RZServiceConfig config = configured;
    config.guiRequestTimeout = kShortLimitSecs;
    RZServiceConfig::SetCurrent(config);
    if (holdClock)
        (*service)->setFault(rzdev::endpoint::ServerTime, Fault::of(Fault::Stall));
    if (holdToken)
        (*service)->setFault(rzdev::endpoint::Token, Fault::of(Fault::Stall));
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    fillIn(dlg);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(dlg.LogIn(), result);
    const qint64 tookMs = clock.elapsed();

    QCOMPARE(errorText(dlg), text);
    QVERIFY2(tookMs < withinMs, qPrintable(QString("took %1 ms").arg(tookMs)));
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
    if (holdClock && !holdToken) {
        // The time field came from the local clock.
        const std::vector<rzdev::LoggedRequest> tokens = (*service)->requests(rzdev::endpoint::Token);
        const qint64 sent = rztest::Part(tokens.front(), "time").toLongLong();
        QVERIFY(qAbs(sent - QDateTime::currentSecsSinceEpoch()) < 60);
    }
}

RZ_TEST_MAIN(TestLoginWait)
#include "test_loginwait.moc"
