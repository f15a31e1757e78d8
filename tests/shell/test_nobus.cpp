// The client on a bare X server without a session bus (ssh with X, a plain Xvfb): nothing in
// the process may start one. Qt's accessibility bridge and its tray icon ask for the bus as
// soon as a window shows, and the D-Bus libraries would then autolaunch a bus that outlives the
// client. Runs on an X server of its own, since offscreen Qt asks for no bus at all.
#include "CRZLogInDlg.h"
#include "ChildProcesses.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreKeychain.h"
#include "RZServiceConfig.h"
#include "RZStartUp.h"
#include "TestService.h"
#include "XvfbServer.h"
#include "rztest.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {
XvfbServer* xserver = nullptr;
std::set<pid_t> childrenBefore;

// Where dbus-launch notes the bus it autolaunched for a display.
QStringList AutolaunchedBuses()
{
    return QDir(QDir::homePath() + "/.dbus/session-bus").entryList(QDir::Files);
}

// The password notices shown after a sign-in, by text; read ones are closed.
QStringList NoticesShown()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NotRememberedNotice" && w->isVisible()) {
            texts << w->findChild<QLabel*>("label_Message")->text();
            w->close();
        }
    return texts;
}

// Every store answer asked for so far is in: they come queued, in order, before this one's.
void StoreAnswersIn()
{
    RZCredentialStoreKeychain probe(QStringLiteral("RezmoDesk"));
    bool answered = false;
    probe.Read(QStringLiteral("PassWord"), [&answered](RZCredentialStore::ReadResult, const QString&) {
        answered = true;
    });
    QTRY_VERIFY(answered);
}

// Signs in by the dialog's own controls, "记住密码" as given.
void SignInBy(CRZLogInDlg& login, const TestService& service, bool remember)
{
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    login.findChild<QEditLabel*>("label_UserName")->SetEditText(service.account());
    QTest::keyClicks(login.findChild<QPassWordLabel*>("label_PassWord")->Field(), service.password());
    auto* box = login.findChild<RZCheckLabel*>("label_CheckRecordPassWord");
    if (box->IsCheck() != remember)
        QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(login.findChild<QLogWindowContrlLabel*>("label_LogBt"), Qt::LeftButton);
    QCOMPARE(login.result(), int(QDialog::Accepted));
}
}  // namespace

class TestNoBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!xserver->IsRunning())
            QSKIP("Xvfb is not installed");
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY(AutolaunchedBuses().isEmpty());
    }

    void cleanupTestCase() { rztest::EndChildrenSince(childrenBefore); }

    void windowsAndTrayStartNoBus()
    {
        CRZLogInDlg login(nullptr);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QSystemTrayIcon tray(QIcon(":/RezmoDesk/image/RightBottomlogo.png"));
        (void)QSystemTrayIcon::isSystemTrayAvailable();
        tray.show();
        QTest::keyClick(&login, Qt::Key_Tab);  // focus moves, as the user starts typing
        QCoreApplication::processEvents();
        QCOMPARE(AutolaunchedBuses(), QStringList());
        QCOMPARE(rztest::Children(), childrenBefore);
    }

    // The first start cannot keep the password and says so; the next one, signing in without
    // "记住密码", knows that the store holds none: it asks no store and tells of no removal.
    void passwordNeverKeptIsNotRemoved()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        // The first case's dialog read the configuration before this service named its own.
        RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(service.configPath()));
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        {
            CRZLogInDlg first(nullptr);
            SignInBy(first, service, true);
        }
        StoreAnswersIn();
        QCOMPARE(NoticesShown(), QStringList{QStringLiteral("密码未能保存,下次登录请重新输入.")});
        settings->StoreMacAddr();

        // A new process knows of the store only what the file says.
        settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>(QStringLiteral("RezmoDesk")));
        CRZLogInDlg second(nullptr);
        QCOMPARE(second.findChild<QEditLabel*>("label_UserName")->GetText(), service.account());
        QTRY_VERIFY(!settings->SecretsPending());
        QVERIFY(!second.findChild<RZCheckLabel*>("label_CheckRecordPassWord")->IsCheck());
        SignInBy(second, service, false);
        StoreAnswersIn();
        QCOMPARE(NoticesShown(), QStringList());

        // And so does the start after it.
        settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>(QStringLiteral("RezmoDesk")));
        CRZLogInDlg third(nullptr);
        SignInBy(third, service, false);
        StoreAnswersIn();
        QCOMPARE(NoticesShown(), QStringList());
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    if (!rztest::BecomeSubreaper())
        return 1;
    XvfbServer server;
    server.Start();
    xserver = &server;
    // No bus address and no user bus socket, but an X display: autolaunch would be possible.
    // A home of its own, where dbus-launch would note a bus: nothing of an earlier run in it.
    QTemporaryDir home, runtime;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    childrenBefore = rztest::Children();
    RZStartUp::PrepareProcess();
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestNoBus test;
    return rztest::Exec(&test, argc, argv);
}

#include "test_nobus.moc"
