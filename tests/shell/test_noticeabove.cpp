// The notice that a password was not kept, told after the sign-in, on a real X server without a
// window manager: it stands above the main window, also when the window shows after it, as it
// does at start-up once the tree has loaded. Nothing but the order of mapping stacks windows
// there, so a notice shown before the window would sit hidden under it.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZMyMainWindow.h"
#include "SignedIn.h"
#include "TestService.h"
#include "XDesktop.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {
XvfbServer* xserver = nullptr;
const int kWaitMs = 20000;

QWidget* ShownNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NotRememberedNotice" && w->isVisible())
            return w;
    return nullptr;
}
}  // namespace

class TestNoticeAbove : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        QVERIFY(!XDesktop::WindowManagerRunning());
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        SignedIn::useService(service);
    }

    void init()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "NotRememberedNotice")
                delete w;
    }

    void aboveTheMainWindow_data()
    {
        // When the main window shows: "before" the store answers, "after", or "never" (the
        // floating badge stands in for it).
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("remember");  // else the removal of a remembered password fails
        QTest::newRow("not kept, window shows after") << "after" << true;
        QTest::newRow("not kept, window already shown") << "before" << true;
        QTest::newRow("not kept, window not shown") << "never" << true;
        QTest::newRow("not removed, window shows after") << "after" << false;
    }

    void aboveTheMainWindow()
    {
        QFETCH(QString, window);
        QFETCH(bool, remember);
        auto memory = std::make_unique<RZCredentialStoreMemory>();
        RZCredentialStoreMemory* store = memory.get();
        store->Put("PassWord", "remembered before");
        {
            // As a sign-in with "记住密码" left the account file.
            QSettings file(GetAppStorePath() + "/AutoAccount.Ini", QSettings::IniFormat);
            file.setValue("UserName", service.account());
            file.remove("AccountSecretStored");
        }
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::move(memory));
        store->SetReachable(false);

        RZMyMainWindow main;
        if (window == "before") {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main, kWaitMs));
        }
        {
            CRZLogInDlg login(nullptr);
            login.show();
            QVERIFY(QTest::qWaitForWindowExposed(&login, kWaitMs));
            login.findChild<QEditLabel*>("label_UserName")->SetEditText(service.account());
            login.findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service.password());
            login.findChild<RZCheckLabel*>("label_CheckRecordPassWord")->SetCheck(remember);
            QTest::mouseClick(login.findChild<QLogWindowContrlLabel*>("label_LogBt"), Qt::LeftButton);
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        QTRY_COMPARE_WITH_TIMEOUT(store->Unanswered(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ShownNotice(), kWaitMs);
        QWidget* notice = ShownNotice();
        QVERIFY(QTest::qWaitForWindowExposed(notice, kWaitMs));
        if (window == "after") {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main, kWaitMs));
        }
        if (window != "never")
            QTRY_VERIFY_WITH_TIMEOUT(XDesktop::StackedAbove(uint32_t(notice->winId()), uint32_t(main.winId())),
                                     kWaitMs);
        QTest::keyClick(notice, Qt::Key_Return);
        QTRY_VERIFY(!ShownNotice());
    }

private:
    TestService service;
};

RZ_XVFB_TEST_MAIN(TestNoticeAbove)

#include "test_noticeabove.moc"
