// The user folder named after the uid the token request brought back, through the stand-in.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QSettings>

class TestSettingsUid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void userFolder_data();
    void userFolder();

private:
    std::unique_ptr<TestService> service;
    // The settings object is one shared instance for every row, and each row's token request
    // changes the user folder it reports.
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
};

void TestSettingsUid::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    // Set before any token request, so the passwords of every row stay in memory.
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    settings->SetAccountType(AccountType_Rezmo);
}

void TestSettingsUid::userFolder_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("ownFolder");  // false: the data folder itself
    QTest::newRow("digits") << "10001" << true;
    QTest::newRow("letters, dash and underscore") << "Ab_9-z" << true;
    // 64 characters is the longest uid that still gets its own folder; at 65 the data folder is
    // used instead.
    QTest::newRow("64 characters") << QString(64, 'u') << true;
    QTest::newRow("65 characters") << QString(65, 'u') << false;
    QTest::newRow("parent folder") << "../../escape" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("blank") << "a b" << false;
}

void TestSettingsUid::userFolder()
{
    QFETCH(QString, uid);
    QFETCH(bool, ownFolder);
    const QString account = "user-" + QByteArray(QTest::currentDataTag()).toHex() + "@rezmo.test";
    (*service)->addAccount(account.toStdString(), "pw-123", uid.toStdString());
    RZHttpMgr::InitInstance()->GetToken(account.toStdString(), "pw-123");

    const QString data = GetAppStorePath();
    const QString expected = ownFolder ? data + "/" + uid : data;
    QCOMPARE(settings->GetUserIniFolderPath(), expected);
    QVERIFY(QDir(expected).exists());

    // Reading DefaultPath back from AppStatus.ini under the expected folder shows that
    // StoreStatusInfo writes where GetUserIniFolderPath points.
    settings->SetDefaultPath("/downloads/" + uid);
    settings->StoreStatusInfo();
    QCOMPARE(QSettings(expected + "/AppStatus.ini", QSettings::IniFormat).value("DefaultPath").toString(),
             "/downloads/" + uid);
    // A refused uid must leave no folder at data/uid once the path is cleaned; "." cleans to the
    // data folder itself, which exists, hence its exception.
    if (!ownFolder)
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(data + "/" + uid)) || uid == ".");
}

RZ_TEST_MAIN(TestSettingsUid)
#include "test_settings_uid.moc"
