// The account switch on a desktop with a real system tray (trayer on a private X server): the
// icon stays in the tray through the login and after it, so a window closed afterwards can come
// back by it. Offscreen there is no tray, which is why this runs on its own display.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZMyMainWindow.h"
#include "SignedIn.h"
#include "TestService.h"
#include "RZGuiWait.h"
#include "UiDrivers.h"
#include "XDesktop.h"
#include "XInput.h"
#include "XvfbServer.h"
#include "rztest.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <QtTest>

namespace {
XvfbServer* xserver = nullptr;
XDesktopProgram* tray = nullptr;
// The tray docks an icon after a few round trips; a loaded machine may take its time.
const int kWaitMs = 20000;

bool IconInTray()
{
    return XDesktop::TrayEmbedsWindowOf(XDesktop::OwnClientBase());
}

QAction* MenuItem(QMenu* menu, const QString& text)
{
    if (menu)
        for (QAction* action : menu->actions())
            if (action->text().trimmed() == text)
                return action;
    return nullptr;
}

void SignInAgain(CRZLogInDlg* login, TestService& service)
{
    login->findChild<QEditLabel*>("label_UserName")->SetEditText(service.account());
    login->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service.password());
    QTest::keyClick(login, Qt::Key_Return);
}
}  // namespace

class TestTraySwitch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        QVERIFY2(tray->IsRunning(), qPrintable(tray->Error()));
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), kWaitMs);
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        QCOMPARE(SignedIn::signIn(service), 0);
    }

    void iconStaysThroughTheSwitch_data()
    {
        QTest::addColumn<QString>("from");  // the menu whose item starts the switch
        QTest::addColumn<bool>("badgeOn");
        QTest::newRow("tray menu, badge off") << "tray" << false;
        QTest::newRow("settings menu, badge off") << "settings" << false;
        QTest::newRow("tray menu, badge on") << "tray" << true;
    }

    void iconStaysThroughTheSwitch()
    {
        QFETCH(QString, from);
        QFETCH(bool, badgeOn);
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(badgeOn);
        RZMyMainWindow window;
        window.SlotLoadTreeItems();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(IconInTray(), kWaitMs);

        bool inTrayAtLogin = false;
        rztest::ModalDriver<QDialog> driver([&](QDialog* dialog) {
            auto* login = qobject_cast<CRZLogInDlg*>(dialog);
            if (!login) {
                dialog->done(1);  // yes, switch
                return;
            }
            // While the login is up the tray is the only way back to the program.
            inTrayAtLogin = QTest::qWaitFor(IconInTray, kWaitMs);
            SignInAgain(login, service);
        });
        if (from == "tray") {
            emit window.TrayIcon()->activated(QSystemTrayIcon::Context);
            QAction* item = MenuItem(window.TrayMenu(), "切换帐户");
            QVERIFY(item);
            item->trigger();
            window.TrayMenu()->close();
        } else {
            rztest::PopupDriver menu([](QMenu* m) {
                if (QAction* item = MenuItem(m, "切换帐户"))
                    item->trigger();
            });
            window.ShowContrlMenu();
            QTRY_COMPARE_WITH_TIMEOUT(menu.Driven(), 1, kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(driver.Driven(), 2, kWaitMs);
        QVERIFY(inTrayAtLogin);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && window.IsTreeLoaded(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(IconInTray(), kWaitMs);

        // Closed again, the window hides and the icon brings it back.
        window.close();
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(IconInTray());
        emit window.TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QTRY_VERIFY(window.isVisible());
    }

    // Qt draws the icon in an XEmbed tray as a widget of the program's own: while a call
    // waits, a real right click on it still opens the menu that holds the way out, and only
    // 退出 and 切换帐户 can be chosen there.
    void trayMenuOpensDuringAWait()
    {
        RZMyMainWindow window;
        window.SlotLoadTreeItems();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(IconInTray(), kWaitMs);
        const QRect icon = window.TrayIcon()->geometry();
        QVERIFY(icon.isValid());

        std::atomic<bool> released{false};
        bool menuShown = false;
        QStringList live;
        QTimer::singleShot(0, [&] {
            QVERIFY(RZGuiWait::Waiting());
            QVERIFY(XInput::MovePointer(icon.center()));
            QVERIFY(XInput::Button(3, true));
            QVERIFY(XInput::Button(3, false));
            menuShown = QTest::qWaitFor([&] { return window.TrayMenu() && window.TrayMenu()->isVisible(); }, kWaitMs);
            if (menuShown) {
                for (QAction* item : window.TrayMenu()->actions())
                    if (item->property("rzGuiWaitEndsSession").toBool())
                        live << item->text().trimmed();
                window.TrayMenu()->close();
            }
            released = true;
        });
        RZGuiWait::Run([&] {
            while (!released)
                QThread::msleep(2);
        });
        QVERIFY(menuShown);
        QCOMPARE(live, (QStringList{"切换帐户", "退出"}));
    }

private:
    TestService service;
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    XvfbServer server;
    XDesktopProgram trayProgram;
    if (server.Start())
        trayProgram.StartTray();
    xserver = &server;
    tray = &trayProgram;
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    app.setQuitOnLastWindowClosed(false);
    TestTraySwitch test;
    return rztest::Exec(&test, argc, argv);
}

#include "test_trayswitch.moc"
