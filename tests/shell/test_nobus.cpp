// The client on a bare X server without a session bus (ssh with X, a plain Xvfb): nothing in
// the process may start one. Qt's accessibility bridge and its tray icon ask for the bus as
// soon as a window shows, and the D-Bus libraries would then autolaunch a bus that outlives the
// client. Runs on an X server of its own, since offscreen Qt asks for no bus at all.
#include "CRZLogInDlg.h"
#include "ChildProcesses.h"
#include "RZStartUp.h"
#include "XvfbServer.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestNoBus test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_nobus.moc"
