// The tray icon and what stands in for it: activation reasons per state, the tray menu's
// entries, and a desktop without a tray (offscreen has none), where nothing may strand the user.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZFloatWidget.h"
#include "RZHttpMgr.h"
#include "RZMyMainWindow.h"
#include "RZTrayNoticeBox.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

// Gives the trimmed texts of the menu's actions. A null menu gives an empty list, which is what
// the data rows use for "no menu".
QStringList Entries(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << action->text().trimmed();
    return texts;
}

}  // namespace

class TrayStatesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The service lives for the whole run and backs the token request below.
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        settings->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        QString name = service->account(), pass = service->password();
        settings->SetAccountType(AccountType_Rezmo);
        settings->SetUserInfo(name, pass);
        // GetToken returning 0 is taken as success; every test function relies on this token.
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(name.toStdString(), pass.toStdString()), 0);
    }

    // Badge back on before each test function, because switchEndsWithIconAndWindow and
    // noTrayNeverStrands change it.
    void init() { RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(true); }

    void activation_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QStringList>("menu");  // empty: no menu
        const QStringList full{"显示主界面", "切换帐户", "退出"};
        // Loaded: a double click or a trigger shows the window, a middle click does nothing, and a
        // context click gives the full menu without showing the window.
        QTest::newRow("loaded, double click") << true << int(QSystemTrayIcon::DoubleClick) << true << QStringList();
        QTest::newRow("loaded, trigger") << true << int(QSystemTrayIcon::Trigger) << true << QStringList();
        QTest::newRow("loaded, middle click") << true << int(QSystemTrayIcon::MiddleClick) << false << QStringList();
        QTest::newRow("loaded, context") << true << int(QSystemTrayIcon::Context) << false << full;
        // Still loading: nothing shows the window, and the context menu offers only 退出.
        QTest::newRow("loading, double click") << false << int(QSystemTrayIcon::DoubleClick) << false << QStringList();
        QTest::newRow("loading, trigger") << false << int(QSystemTrayIcon::Trigger) << false << QStringList();
        QTest::newRow("loading, context: exit only") << false << int(QSystemTrayIcon::Context) << false
                                                     << QStringList{"退出"};
    }

    void activation()
    {
        QFETCH(bool, loaded);
        QFETCH(int, reason);
        QFETCH(bool, windowShown);
        QFETCH(QStringList, menu);
        RZMyMainWindow window;
        if (loaded) {
            // Loading the tree shows the window, so it is hidden again; every row then starts from
            // a hidden window, as the check below requires.
            window.SlotLoadTreeItems();
            window.hide();
        }
        QVERIFY(!window.isVisible());
        // The signal is emitted directly, as a tray click would emit it; the offscreen platform
        // has no tray to click.
        emit window.TrayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(window.isVisible(), windowShown);
        QCOMPARE(Entries(window.TrayMenu()), menu);
        // TrayMenu() is null in rows that expect no menu.
        if (window.TrayMenu())
            window.TrayMenu()->close();
    }

    // A second context click while the first menu is up replaces it later, not in place.
    void oldMenuDeletedLater()
    {
        RZMyMainWindow window;
        emit window.TrayIcon()->activated(QSystemTrayIcon::Context);
        // The QPointer turns null once the first menu is deleted, which lets the test see a
        // deferred deletion.
        QPointer<QMenu> first = window.TrayMenu();
        emit window.TrayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(first);
        QVERIFY(window.TrayMenu() != first.data());
        // QTRY, because a deferred deletion happens only once the event loop runs.
        QTRY_VERIFY(!first);
        window.TrayMenu()->close();
    }

    // Exit from the tray menu asks after the menu has closed, and only once however often it is chosen.
    void exitQueuedAndNotReentrant()
    {
        RZMyMainWindow window;
        window.SlotLoadTreeItems();
        // Answers each modal box with 0, which cancels the exit, and counts the boxes it drove.
        rztest::ModalAnswerer no(0);
        emit window.TrayIcon()->activated(QSystemTrayIcon::Context);
        // 退出 is taken to be the last entry; the next line checks that.
        QAction* exit = window.TrayMenu()->actions().constLast();
        QCOMPARE(exit->text().trimmed(), QString("退出"));
        exit->trigger();
        // No modal box is up yet, so the question is asked later and not inside trigger().
        QVERIFY(!QApplication::activeModalWidget());  // not inside the menu's action
        // A second choice, made before the queued question runs, must not lead to a second box.
        exit->trigger();
        QTRY_COMPARE(no.Driven(), 1);
        QCOMPARE(no.shown.value(0).contains("是否退出Rezmo帐户?"), true);
        // Lets any second queued question run before the count is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(no.Driven(), 1);
        QVERIFY(window.isVisible());  // cancelled: still there
        window.TrayMenu()->close();
    }

    // The end of every account switch: the icon is there again and a window is up.
    void switchEndsWithIconAndWindow_data()
    {
        QTest::addColumn<bool>("badgeOn");
        QTest::addColumn<bool>("wasFloating");
        QTest::newRow("main window") << true << false;
        QTest::newRow("badge") << true << true;
        QTest::newRow("badge since switched off") << false << true;
    }

    void switchEndsWithIconAndWindow()
    {
        QFETCH(bool, badgeOn);
        QFETCH(bool, wasFloating);
        RZMyMainWindow window;
        window.SlotLoadTreeItems();
        if (wasFloating)
            window.ShowFloatWidget();
        // Hides everything, the icon included, and then loads again, as the end of an account
        // switch does.
        window.hide();
        window.FloatWidget()->hide();
        window.TrayIcon()->hide();
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(badgeOn);
        window.SlotLoadTreeItems();
        QVERIFY(window.TrayIcon()->isVisible());
        QVERIFY(window.isVisible() || window.FloatWidget()->isVisible());
        // The badge comes back only when it is switched on and the window had been floating
        // before; otherwise the main window shows.
        QCOMPARE(window.FloatWidget()->isVisible(), badgeOn && wasFloating);
    }

    void noTrayMessageBox()
    {
        // The test depends on the platform having no tray at all.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        RZMyMainWindow window;
        window.ShowIconMessage("Rezmo提示:", "<b>默认下载目录已不存在</b>");
        // A QPointer, so that deletion of the box after the next message can be seen.
        QPointer<RZTrayNoticeBox> box = RZTrayNoticeBox::Current();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->Title(), QString("Rezmo提示:"));
        QCOMPARE(box->Text(), QString("<b>默认下载目录已不存在</b>"));
        // In the screen's bottom-right corner.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Right edge and bottom past the centre of the available area: a loose check for the
        // bottom-right corner.
        QVERIFY(box->geometry().right() > area.center().x());
        QVERIFY(box->geometry().bottom() > area.center().y());
        // A new message replaces it.
        window.ShowIconMessage("t", "second");
        // The old box goes away only once events are processed.
        QTRY_VERIFY(!box);
        QCOMPARE(RZTrayNoticeBox::Current()->Text(), QString("second"));
        RZTrayNoticeBox::Current()->close();
    }

    // Without a tray a hidden window could never come back: close and minimise keep one up.
    void noTrayNeverStrands_data()
    {
        QTest::addColumn<bool>("badgeOn");
        QTest::addColumn<QString>("how");  // "close" or "minimise"
        QTest::newRow("close, badge on") << true << "close";
        QTest::newRow("close, badge off") << false << "close";
        QTest::newRow("system minimise") << true << "minimise";
    }

    void noTrayNeverStrands()
    {
        QFETCH(bool, badgeOn);
        QFETCH(QString, how);
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(badgeOn);
        RZMyMainWindow window;
        window.SlotLoadTreeItems();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With no tray the window must not be able to hide to it.
        QVERIFY(!window.CanHideToTray());
        if (how == "close")
            window.close();
        else
            window.setWindowState(Qt::WindowMinimized);
        // Either the badge or the window must stay visible. After a close the badge setting
        // decides which; after a minimise only one of them being visible is checked.
        const bool badge = window.FloatWidget()->isVisible();
        QVERIFY2(badge || window.isVisible(), "no window left");
        if (how == "close")
            QCOMPARE(badge, badgeOn);
    }

private:
    std::unique_ptr<TestService> service;
};

RZ_TEST_MAIN(TrayStatesTest)
#include "test_traystates.moc"
