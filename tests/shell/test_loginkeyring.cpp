// A remembered account through a real keyring (a private bus and gnome-keyring-daemon): after a
// sign-in with "记住密码", the next login dialog, at an account switch or at a new start, offers
// the account as it was remembered, its type included, and "登录" signs it in.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreKeychain.h"
#include "RZHelpers.h"
#include "SecretService.h"
#include "TestService.h"
#include "LoginParts.h"
#include "rztest.h"

#include <QApplication>
#include <QtTest>

using namespace loginparts;

namespace {

const char kDiskAccount[] = "disk.only@rezmo.test";
const char kMicroblogAccount[] = "blog.only@rezmo.test";
const char kPassword[] = "kept-in-the-keyring";


std::unique_ptr<RZCredentialStoreKeychain> Keychain()
{
    return std::make_unique<RZCredentialStoreKeychain>(QStringLiteral("RezmoDesk"), SecretService::kStartTimeoutMs);
}

// What the keyring holds for the account password, asked afresh.
QString KeyringPassword()
{
    auto store = Keychain();
    QString held = QStringLiteral("no answer");
    bool answered = false;
    store->Read(QStringLiteral("PassWord"), [&](RZCredentialStore::ReadResult, const QString& secret) {
        held = secret;
        answered = true;
    });
    (void)QTest::qWaitFor([&answered] { return answered; }, SecretService::kStartTimeoutMs);
    return held;
}

void SetBox(RZCheckLabel* box, bool ticked)
{
    if (box->IsCheck() != ticked)
        QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->IsCheck(), ticked);
}

void PressLogIn(CRZLogInDlg& dlg)
{
    QTest::mouseClick(dlg.findChild<QLogWindowContrlLabel*>("label_LogBt"), Qt::LeftButton);
}

}  // namespace

class TestLoginKeyring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString missing;
        if (!SecretService::ToolsInstalled(&missing))
            QSKIP(qPrintable(QString("%1 is not installed").arg(missing)));
        QVERIFY(secrets.StartBus());
        QVERIFY(secrets.StartKeyring());
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        // Each signs in as its own type only, as the real service refuses the other.
        (*service)->addAccount(kDiskAccount, kPassword, {}, {rzdev::RezmoAccount});
        (*service)->addAccount(kMicroblogAccount, kPassword, {}, {rzdev::MicroblogAccount});
    }

    void rememberedAccountSignsInAsStored_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("microblog");
        QTest::addColumn<bool>("newStart");  // else an account switch in the same process
        QTest::newRow("disk account, new start") << kDiskAccount << false << true;
        QTest::newRow("disk account, switch") << kDiskAccount << false << false;
        QTest::newRow("microblog account, new start") << kMicroblogAccount << true << true;
        QTest::newRow("microblog account, switch") << kMicroblogAccount << true << false;
    }

    void rememberedAccountSignsInAsStored()
    {
        QFETCH(QString, account);
        QFETCH(bool, microblog);
        QFETCH(bool, newStart);
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        settings->SetCredentialStore(Keychain());
        QFile::remove(GetAppStorePath() + "/AutoAccount.Ini");
        {
            CRZLogInDlg first(nullptr);
            first.show();
            userField(first)->SetEditText(account);
            QTest::keyClicks(passField(first)->Field(), kPassword);
            SetBox(brixoBox(first), microblog);
            SetBox(rememberBox(first), true);
            PressLogIn(first);
            QVERIFY(first.IsLogSuc());
        }
        QTRY_COMPARE_WITH_TIMEOUT(KeyringPassword(), QString(kPassword), SecretService::kStartTimeoutMs);
        settings->StoreMacAddr();
        if (newStart) {
            // A new process: memory holds nothing, the keychain knows nothing of earlier calls.
            QString none;
            settings->SetUserInfo(none, none);
            settings->SetAccountType(AccountType_Brixo);
            settings->SetCredentialStore(Keychain());
        }

        (*service)->clearLog();
        CRZLogInDlg next(nullptr);
        next.show();
        QCOMPARE(userField(next)->GetText(), account);
        QCOMPARE(brixoBox(next)->IsCheck(), microblog);
        QTRY_COMPARE_WITH_TIMEOUT(passField(next)->GetText(), QString(kPassword), SecretService::kStartTimeoutMs);
        QVERIFY(rememberBox(next)->IsCheck());
        PressLogIn(next);
        QCOMPARE(next.result(), int(QDialog::Accepted));
        QVERIFY(next.IsLogSuc());
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
    }

private:
    SecretService secrets;
    std::unique_ptr<TestService> service;
};

RZ_TEST_MAIN(TestLoginKeyring)
#include "test_loginkeyring.moc"
