// What the main window's menu entries open, and that an account switch keeps the account the
// new login set in memory when the user chose not to remember it.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZFileContolMessageDlg.h"
#include "RZHelpers.h"
#include "RZMyMainWindow.h"
#include "RZWaitMessageCtrlLabel.h"
#include "SignedIn.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QApplication>
#include <QSettings>

class TestMenuEntries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The service must be running before anything signs in; when it is not, its own error text
        // becomes the failure message.
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        // A return of 0 from SignedIn::signIn counts as success, so every later slot builds its
        // main window as a signed-in user.
        QCOMPARE(SignedIn::signIn(service), 0);
        // Adds the account that both switch tests type into the login dialog. Without it, LogIn
        // would not return 0 and their dialogs would never be accepted.
        service->addAccount("second@rezmo.test", "Second-Pass-1");
    }

    void entriesOpenTheirDialogs()
    {
        RZMyMainWindow window;
        // The closer has to exist before the menu slots run, because each slot opens a modal box.
        // It records each box's text in the order the boxes open and closes them, so each call
        // returns.
        rztest::ModalBoxCloser boxes;
        window.SetUserConfig();
        window.SlotAbout();
        // One box is expected per entry, in call order: SetUserConfig's box first, then
        // SlotAbout's.
        QCOMPARE(boxes.texts, (QStringList{"RZUserSetDlg", "RZAboutWidget"}));
    }

    void switchKeepsTheAccountNotRemembered()
    {
        RZMyMainWindow window;
        // Confirm the switch, then sign in as another user without "记住密码".
        rztest::ModalDriver<RZFileContolMessageDlg> confirm([](RZFileContolMessageDlg* ask) {
            QTest::mouseClick(ask->findChild<RZWaitMessageCtrlLabel*>("label_OK"), Qt::LeftButton);
        });
        rztest::ModalDriver<CRZLogInDlg> login([](CRZLogInDlg* dlg) {
            dlg->findChild<QEditLabel*>("label_UserName")->SetEditText("second@rezmo.test");
            dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText("Second-Pass-1");
            // With the record check off, the new account must stay in memory only. The two reads
            // below check memory for it, and the account file for its absence.
            dlg->findChild<RZCheckLabel*>("label_CheckRecordPassWord")->SetCheck(false);
            dlg->findChild<RZCheckLabel*>("label_CheckBrixoAccount")->SetCheck(false);
            // The dialog is accepted only when LogIn returns 0.
            if (dlg->LogIn() == 0)
                dlg->accept();
        });
        window.ChangeAccount();
        // Waits up to 20000 ms for the work the login queued on the worker threads, so the reads
        // below see the finished switch.
        QVERIFY(QRZWorkingThreadMgr::InitStatnce()->waitForDone(20000));

        QString user, pass;
        RZAppStausInfoMgr::InitInstance()->GetUserInfo(user, pass);
        QCOMPARE(user, QString("second@rezmo.test"));
        QCOMPARE(pass, QString("Second-Pass-1"));
        // AutoAccount.Ini must hold no UserName: the switch did not write the account it set in
        // memory.
        QSettings file(GetAppStorePath() + "/AutoAccount.Ini", QSettings::IniFormat);
        QCOMPARE(file.value("UserName").toString(), QString());
        // Pending events run while the window still exists, so queued work does not reach a
        // destroyed window.
        QCoreApplication::processEvents();
    }

    void switchOffersWhatTheStoreKept_data()
    {
        QTest::addColumn<bool>("storeReachable");
        // In the "kept" row the store takes the password written at the first login; in "store out
        // of reach" that write fails, so nothing is kept.
        QTest::newRow("kept") << true;
        QTest::newRow("store out of reach") << false;
    }

    // The account switch builds the login dialog again: it offers the account as remembered
    // only when the store kept its password.
    void switchOffersWhatTheStoreKept()
    {
        QFETCH(bool, storeReachable);
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        auto memory = std::make_unique<RZCredentialStoreMemory>();
        RZCredentialStoreMemory* store = memory.get();
        // The settings manager takes ownership of the store; the raw pointer stays usable while
        // the manager holds it.
        settings->SetCredentialStore(std::move(memory));
        store->SetReachable(storeReachable);
        {
            // The first dialog lives in its own block, so it is destroyed before the main window
            // builds the dialog again.
            CRZLogInDlg first(nullptr);
            QTRY_VERIFY(!settings->SecretsPending());  // what the previous row remembered
            first.findChild<QEditLabel*>("label_UserName")->SetEditText("second@rezmo.test");
            first.findChild<QPassWordLabel*>("label_PassWord")->SetEditText("Second-Pass-1");
            first.findChild<RZCheckLabel*>("label_CheckRecordPassWord")->SetCheck(true);
            first.findChild<RZCheckLabel*>("label_CheckBrixoAccount")->SetCheck(false);
            QCOMPARE(first.LogIn(), 0);
        }
        // Waits until the store has answered every request, so the write from the first login has
        // either landed or failed before the switch.
        QTRY_COMPARE(store->Unanswered(), 0);
        // The store is reachable again for the switch's read, so only the fate of the first write
        // decides what is offered.
        store->SetReachable(true);
        settings->StoreMacAddr();

        RZMyMainWindow window;
        rztest::ModalDriver<RZFileContolMessageDlg> confirm([](RZFileContolMessageDlg* ask) {
            QTest::mouseClick(ask->findChild<RZWaitMessageCtrlLabel*>("label_OK"), Qt::LeftButton);
        });
        QString offeredName, offeredPassword;
        bool offeredTicked = !storeReachable;
        rztest::ModalDriver<CRZLogInDlg> login([&](CRZLogInDlg* dlg) {
            // A read still out by then shows in what is offered, which the test compares.
            (void)QTest::qWaitFor([settings] { return !settings->SecretsPending(); }, 10000);
            offeredName = dlg->findChild<QEditLabel*>("label_UserName")->GetText();
            offeredPassword = dlg->findChild<QPassWordLabel*>("label_PassWord")->GetText();
            offeredTicked = dlg->findChild<RZCheckLabel*>("label_CheckRecordPassWord")->IsCheck();
            // The password is typed again because the out-of-reach row offers none. This lets
            // LogIn return 0 in both rows.
            dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText("Second-Pass-1");
            dlg->findChild<RZCheckLabel*>("label_CheckBrixoAccount")->SetCheck(false);
            if (dlg->LogIn() == 0)
                dlg->accept();
        });
        window.ChangeAccount();
        QVERIFY(QRZWorkingThreadMgr::InitStatnce()->waitForDone(20000));
        QCOMPARE(offeredName, QString("second@rezmo.test"));
        // In "kept" the box is ticked and the password field holds "Second-Pass-1". In "store out
        // of reach" the box is unticked and the field is empty.
        QCOMPARE(offeredTicked, storeReachable);
        QCOMPARE(offeredPassword, storeReachable ? QString("Second-Pass-1") : QString());
        QTRY_COMPARE(store->Unanswered(), 0);
        // Every top-level widget named NotRememberedNotice is deleted, so none outlives this row.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "NotRememberedNotice")
                delete w;
        QCoreApplication::processEvents();
    }

private:
    TestService service;
};

RZ_TEST_MAIN(TestMenuEntries)
#include "test_menuentries.moc"
