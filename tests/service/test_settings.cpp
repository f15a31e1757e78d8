#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "rztest.h"

#include <QDir>
#include <QSettings>

namespace {

QString accountFile() { return GetAppStorePath() + "/AutoAccount.Ini"; }
QString statusFile() { return GetAppStorePath() + "/AppStatus.ini"; }

// What an earlier installation wrote: ten random digits, then the scrambled bytes.
QString legacyScrambled(const QString& value)
{
    return "4711081542" + QString::fromLatin1(StrEncode(value.toUtf8().toStdString()).c_str());
}

void writeKeys(const QString& path, const QVariantMap& keys)
{
    QSettings file(path, QSettings::IniFormat);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        file.setValue(it.key(), it.value());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void freshMachine();
    void fileWithOnlyAccountCode();
    void accountRoundTrip();
    void numbersThatDoNotConvert_data();
    void numbersThatDoNotConvert();
    void showFloatWidget_data();
    void showFloatWidget();
    void defaultPath_data();
    void defaultPath();
    void statusRoundTripInTheDataFolderWithoutUid();
    void legacyPassword_data();
    void legacyPassword();
    void legacyPasswordMovesToTheStore();
    void storeEntryWinsOverLegacyKey();
    void unreachableStoreWritesNothingInTheClear();
    void deleteRemovesFileAndEntries();

private:
    void fillMemory();
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    RZCredentialStoreMemory* store = nullptr;
};

// Every test starts on a fresh machine with values in memory that a load must replace.
void TestSettings::init()
{
    QDir(GetAppStorePath()).removeRecursively();
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    store = memory.get();
    settings->SetCredentialStore(std::move(memory));
    fillMemory();
}

void TestSettings::fillMemory()
{
    QString user = "stale-user", password = "stale-password";
    settings->SetUserInfo(user, password);
    settings->SetAccountType(AccountType_Rezmo);
    ProxyInfo proxy;
    proxy.addr = "stale.proxy";
    proxy.port = "1";
    proxy.userName = "stale";
    proxy.password = "stale";
    proxy.type = 1;
    settings->SetProxyInfo(proxy);
    settings->SetDefaultPath("/stale/folder");
    settings->SetShowFloatPane(false);
}

void TestSettings::freshMachine()
{
    QVERIFY(!settings->LoadUserInfo());
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.type, 0);
    QCOMPARE(proxy.addr, QString("stale.proxy"));  // nothing else changes
    QCOMPARE(settings->ReadMacAddr(), QString());

    QCOMPARE(settings->LoadStatusInfo(), 1);
    QString folder = "x";
    settings->GetDefaultPath(folder);
    QCOMPARE(folder, QString());
    QVERIFY(settings->IsShowFloatPane());
    settings->StoreStatusInfo();
    QCOMPARE(QSettings(statusFile(), QSettings::IniFormat).value("FileViewType").toInt(), 0);
    QVERIFY(!QFile::exists(accountFile()));
}

// What remains after a login without "remember": only the machine code.
void TestSettings::fileWithOnlyAccountCode()
{
    settings->StoreMacAddr();
    QCOMPARE(QSettings(accountFile(), QSettings::IniFormat).allKeys(), QStringList{"AccountCode"});
    QString mac;
    GetMacAddr(mac);
    QCOMPARE(settings->ReadMacAddr(), mac);
    if (!mac.isEmpty())
        QVERIFY(!fileBytes(accountFile()).contains(mac.toLatin1()));

    QVERIFY(settings->LoadUserInfo());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(user, QString());
    QCOMPARE(password, QString());
    QCOMPARE(settings->GetAccountType(), AccountType_Brixo);
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.type, 0);
    QCOMPARE(proxy.addr, QString("0"));
    QCOMPARE(proxy.port, QString("0"));
    QCOMPARE(proxy.userName, QString("0"));
    QCOMPARE(proxy.password, QString());
}

void TestSettings::accountRoundTrip()
{
    QString user = QString::fromUtf8("用户@example.com"), password = "pw: with spaces";
    settings->SetUserInfo(user, password);
    settings->SetAccountType(AccountType_Rezmo);
    ProxyInfo proxy{"10.0.0.8", "8080", "proxy-user", "proxy pw", 1};
    settings->SetProxyInfo(proxy);
    settings->StoreUserInfo();
    settings->StoreMacAddr();  // other keys stay

    QSettings file(accountFile(), QSettings::IniFormat);
    QCOMPARE(file.value("UserName").toString(), user);
    QCOMPARE(file.value("AccountType").toInt(), 1);
    QCOMPARE(file.value("ProxyAddr").toString(), QString("10.0.0.8"));
    QCOMPARE(file.value("ProxyPort").toString(), QString("8080"));
    QCOMPARE(file.value("ProxyUserName").toString(), QString("proxy-user"));
    QCOMPARE(file.value("ProxyType").toInt(), 1);
    QVERIFY(!file.contains("PassWord") && !file.contains("ProxyPassWord"));
    QVERIFY(!fileBytes(accountFile()).contains("pw"));

    fillMemory();
    QVERIFY(settings->LoadUserInfo());
    QString readUser, readPassword;
    settings->GetUserInfo(readUser, readPassword);
    QCOMPARE(readUser, user);
    QCOMPARE(readPassword, password);
    QCOMPARE(settings->GetAccountType(), AccountType_Rezmo);
    ProxyInfo read;
    settings->GetProxyInfo(read);
    QCOMPARE(read.addr, proxy.addr);
    QCOMPARE(read.port, proxy.port);
    QCOMPARE(read.userName, proxy.userName);
    QCOMPARE(read.password, proxy.password);
    QCOMPARE(read.type, 1);
}

void TestSettings::numbersThatDoNotConvert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSettings::numbersThatDoNotConvert()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    writeKeys(accountFile(), {{"AccountType", text}, {"ProxyType", text}});
    QVERIFY(settings->LoadUserInfo());
    QCOMPARE(int(settings->GetAccountType()), value);
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.type, value);
}

void TestSettings::showFloatWidget_data()
{
    QTest::addColumn<QString>("text");  // null: key missing
    QTest::addColumn<bool>("shown");
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::showFloatWidget()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    writeKeys(statusFile(), {{"FileViewType", 1}});
    if (!text.isNull())
        writeKeys(statusFile(), {{"ShowFloatWidget", text}});
    settings->SetShowFloatPane(!shown);
    QCOMPARE(settings->LoadStatusInfo(), 1);
    QCOMPARE(settings->IsShowFloatPane(), shown);
}

void TestSettings::defaultPath_data()
{
    QTest::addColumn<QString>("stored");  // null: key missing
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 means none") << "0" << "";
    QTest::newRow("missing") << QString() << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("a folder") << QString::fromUtf8("/home/u/下载") << QString::fromUtf8("/home/u/下载");
}

void TestSettings::defaultPath()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    writeKeys(statusFile(), {{"FileViewType", 0}});
    if (!stored.isNull())
        writeKeys(statusFile(), {{"DefaultPath", stored}});
    settings->LoadStatusInfo();
    QString folder = "x";
    settings->GetDefaultPath(folder);
    QCOMPARE(folder, expected);

    settings->SetDefaultPath("0");  // a held "0" is none as well
    settings->GetDefaultPath(folder);
    QCOMPARE(folder, QString());
}

// Before any login the uid is empty: the status file sits in the data folder itself.
void TestSettings::statusRoundTripInTheDataFolderWithoutUid()
{
    QCOMPARE(settings->GetUserIniFolderPath(), GetAppStorePath());
    settings->SetDefaultPath("/data/downloads");
    settings->SetShowFloatPane(false);
    settings->StoreStatusInfo();
    QSettings file(statusFile(), QSettings::IniFormat);
    QCOMPARE(file.value("DefaultPath").toString(), QString("/data/downloads"));
    QCOMPARE(file.value("ShowFloatWidget").toString(), QString("false"));

    settings->SetDefaultPath("");
    settings->SetShowFloatPane(true);
    settings->LoadStatusInfo();
    QString folder;
    settings->GetDefaultPath(folder);
    QCOMPARE(folder, QString("/data/downloads"));
    QVERIFY(!settings->IsShowFloatPane());
}

void TestSettings::legacyPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii") << legacyScrambled("s3cret!") << "s3cret!";
    QTest::newRow("utf-8") << legacyScrambled(QString::fromUtf8("密码ß")) << QString::fromUtf8("密码ß");
    QTest::newRow("one character") << legacyScrambled("x") << "x";
    QTest::newRow("shorter than 12") << "12345678901" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSettings::legacyPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    writeKeys(accountFile(), {{"UserName", "old"}, {"PassWord", stored}, {"ProxyPassWord", stored}});
    QVERIFY(settings->LoadUserInfo());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(password, expected);
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.password, expected);
}

void TestSettings::legacyPasswordMovesToTheStore()
{
    writeKeys(accountFile(), {{"UserName", "old"},
                              {"PassWord", legacyScrambled("account-pw")},
                              {"ProxyPassWord", legacyScrambled("proxy-pw")}});
    QVERIFY(settings->LoadUserInfo());
    settings->StoreUserInfo();

    QSettings file(accountFile(), QSettings::IniFormat);
    QVERIFY(!file.contains("PassWord"));
    QVERIFY(!file.contains("ProxyPassWord"));
    QCOMPARE(file.value("UserName").toString(), QString("old"));
    QString secret;
    QCOMPARE(store->Read("PassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("account-pw"));
    QCOMPARE(store->Read("ProxyPassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("proxy-pw"));

    fillMemory();
    QVERIFY(settings->LoadUserInfo());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(password, QString("account-pw"));
}

void TestSettings::storeEntryWinsOverLegacyKey()
{
    store->Write("PassWord", "from-store");
    writeKeys(accountFile(), {{"PassWord", legacyScrambled("from-file")}});
    QVERIFY(settings->LoadUserInfo());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(password, QString("from-store"));
}

void TestSettings::unreachableStoreWritesNothingInTheClear()
{
    writeKeys(accountFile(), {{"UserName", "old"}, {"PassWord", legacyScrambled("legacy-pw")}});
    store->SetReachable(false);
    QVERIFY(settings->LoadUserInfo());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(user, QString("old"));
    QCOMPARE(password, QString());

    QString newUser = "new", newPassword = "typed-pw";
    settings->SetUserInfo(newUser, newPassword);
    settings->StoreUserInfo();
    const QByteArray bytes = fileBytes(accountFile());
    QVERIFY(!bytes.contains("typed-pw"));
    QVERIFY(!bytes.contains("PassWord"));
    QCOMPARE(QSettings(accountFile(), QSettings::IniFormat).value("UserName").toString(), QString("new"));

    store->SetReachable(true);
    QVERIFY(!store->Contains("PassWord"));
}

void TestSettings::deleteRemovesFileAndEntries()
{
    QString user = "u", password = "p";
    settings->SetUserInfo(user, password);
    settings->StoreUserInfo();
    QVERIFY(QFile::exists(accountFile()));
    QVERIFY(store->Contains("PassWord") && store->Contains("ProxyPassWord"));

    settings->DeleteUserInfoFile();
    QVERIFY(!QFile::exists(accountFile()));
    QVERIFY(!store->Contains("PassWord") && !store->Contains("ProxyPassWord"));
    settings->DeleteUserInfoFile();  // nothing left to delete is fine
}

RZ_TEST_MAIN(TestSettings)
#include "test_settings.moc"
