/*
 * Exercises the settings singleton against the account and status INI files in the app's storage
 * folder, with passwords kept in an in-memory credential store the test can make unreachable or
 * hold back. Before each test, init deletes the storage folder, hands settings a new store and
 * fills memory with stale values, so every load must prove that it replaces them. Loads and stores
 * that reach the store run through rztest::LoadAndWait and rztest::StoreAndWait, whose boolean
 * results the tests check. The store's Calls, Contains and Secret show which calls were made and
 * what the store holds, and legacy files are written directly with writeKeys.
 */
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "SettingsWait.h"
#include "rztest.h"

#include <QDir>
#include <QSettings>

namespace {

// Both files sit directly in GetAppStorePath(); statusRoundTripInTheDataFolderWithoutUid checks
// that the status file's folder is that same path while no uid is set.
QString accountFile() { return GetAppStorePath() + "/AutoAccount.Ini"; }
QString statusFile() { return GetAppStorePath() + "/AppStatus.ini"; }

// What an earlier installation wrote: ten random digits, then the scrambled bytes.
QString legacyScrambled(const QString& value)
{
    // The stored form is ten fixed digits followed by StrEncode of the UTF-8 bytes, so a load has
    // to drop the first ten characters before decoding what remains.
    return "4711081542" + QString::fromLatin1(StrEncode(value.toUtf8().toStdString()).c_str());
}

// The QSettings object writes its values when it goes out of scope, so the file is on disk by the
// time this returns. Keys that are not passed keep their current values, which lets
// showFloatWidget and defaultPath add a key in a second call.
void writeKeys(const QString& path, const QVariantMap& keys)
{
    QSettings file(path, QSettings::IniFormat);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        file.setValue(it.key(), it.value());
}

// Returns an empty array when the file cannot be opened, so callers search the raw bytes for text
// that must never be written in the clear.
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
    void passwordsFollowTheFile_data();
    void passwordsFollowTheFile();
    void unkeptPasswordIsNotOfferedAgain();
    void unchangedSecretsMakeNoCall();

private:
    void fillMemory();
    // One shared instance for every test. Its state carries over from test to test, so init resets
    // both the store and memory.
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // Not owned: it points into the store that init hands to settings. passwordsFollowTheFile sets
    // it to null once that store has been replaced, because settings frees the old one.
    RZCredentialStoreMemory* store = nullptr;
};

// Every test starts on a fresh machine with values in memory that a load must replace.
void TestSettings::init()
{
    // Removing the whole folder also removes any uid subfolder, so no file written by an earlier
    // test can answer a load.
    QDir(GetAppStorePath()).removeRecursively();
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    store = memory.get();
    // Ownership passes to settings, and the raw pointer kept above stays valid only as long as
    // settings holds this store.
    settings->SetCredentialStore(std::move(memory));
    fillMemory();
}

// Each value here is one that a load must overwrite. freshMachine shows which ones a load with no
// file leaves alone.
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
    // With no account file the load reports false, yet it still resets the proxy type to 0, as
    // checked below.
    QVERIFY(!settings->LoadUserInfo());
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.type, 0);
    QCOMPARE(proxy.addr, QString("stale.proxy"));  // nothing else changes
    QCOMPARE(settings->ReadMacAddr(), QString());

    // LoadStatusInfo returns 1 even when the status file is missing.
    QCOMPARE(settings->LoadStatusInfo(), 1);
    QString folder = "x";
    // The "x" sentinel shows that GetDefaultPath writes an empty string rather than leaving its
    // argument alone.
    settings->GetDefaultPath(folder);
    QCOMPARE(folder, QString());
    // Shown again by default, even though fillMemory had hidden the pane.
    QVERIFY(settings->IsShowFloatPane());
    settings->StoreStatusInfo();
    // Storing the status creates the status file with FileViewType 0, and it must not create the
    // account file as a side effect.
    QCOMPARE(QSettings(statusFile(), QSettings::IniFormat).value("FileViewType").toInt(), 0);
    QVERIFY(!QFile::exists(accountFile()));
}

// What remains after a login without "remember": only the machine code.
void TestSettings::fileWithOnlyAccountCode()
{
    // Only the machine code is written; no key from memory, not even the stale user name, ends up
    // in the file.
    settings->StoreMacAddr();
    QCOMPARE(QSettings(accountFile(), QSettings::IniFormat).allKeys(), QStringList{"AccountCode"});
    QString mac;
    GetMacAddr(mac);
    QCOMPARE(settings->ReadMacAddr(), mac);
    // The code is stored in some form other than the plain MAC text, yet ReadMacAddr still returns
    // it unchanged.
    if (!mac.isEmpty())
        QVERIFY(!fileBytes(accountFile()).contains(mac.toLatin1()));

    QVERIFY(rztest::LoadAndWait());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(user, QString());
    QCOMPARE(password, QString());
    // With no AccountType key, the type read back is AccountType_Brixo, not the AccountType_Rezmo
    // that fillMemory had set.
    QCOMPARE(settings->GetAccountType(), AccountType_Brixo);
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.type, 0);
    // Missing proxy text keys are read as the string "0", while the missing password is read as
    // empty.
    QCOMPARE(proxy.addr, QString("0"));
    QCOMPARE(proxy.port, QString("0"));
    QCOMPARE(proxy.userName, QString("0"));
    QCOMPARE(proxy.password, QString());
}

void TestSettings::accountRoundTrip()
{
    // Non-ASCII characters in the user name, and a colon and spaces in the password, check that
    // both survive the file and the store unchanged.
    QString user = QString::fromUtf8("用户@example.com"), password = "pw: with spaces";
    settings->SetUserInfo(user, password);
    settings->SetAccountType(AccountType_Rezmo);
    // The brace list sets addr, port, userName, password and type in that order, matching the
    // fields compared after the reload.
    ProxyInfo proxy{"10.0.0.8", "8080", "proxy-user", "proxy pw", 1};
    settings->SetProxyInfo(proxy);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));
    // Writing the machine code after the account data must keep the keys already in the file.
    settings->StoreMacAddr();  // other keys stay

    QSettings file(accountFile(), QSettings::IniFormat);
    QCOMPARE(file.value("UserName").toString(), user);
    // AccountType_Rezmo is stored as the number 1.
    QCOMPARE(file.value("AccountType").toInt(), 1);
    QCOMPARE(file.value("ProxyAddr").toString(), QString("10.0.0.8"));
    QCOMPARE(file.value("ProxyPort").toString(), QString("8080"));
    QCOMPARE(file.value("ProxyUserName").toString(), QString("proxy-user"));
    QCOMPARE(file.value("ProxyType").toInt(), 1);
    QVERIFY(!file.contains("PassWord") && !file.contains("ProxyPassWord"));
    // "pw" occurs in both passwords, so this byte search covers the account password and the proxy
    // password at once.
    QVERIFY(!fileBytes(accountFile()).contains("pw"));

    // Memory is overwritten with stale values before loading, so the passwords compared below can
    // only come from the store.
    fillMemory();
    QVERIFY(rztest::LoadAndWait());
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
    // A negative number and text that is not a number are both read as 0, the same as an empty
    // value.
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSettings::numbersThatDoNotConvert()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // The same text goes into both keys, so one row checks the account type and the proxy type
    // together.
    writeKeys(accountFile(), {{"AccountType", text}, {"ProxyType", text}});
    QVERIFY(rztest::LoadAndWait());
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
    // Only "false", "1" and an empty value hide the pane; a missing key, "true" and "0" all show
    // it.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::showFloatWidget()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    // FileViewType is written in every row, so the status file exists even when ShowFloatWidget is
    // left out.
    writeKeys(statusFile(), {{"FileViewType", 1}});
    if (!text.isNull())
        writeKeys(statusFile(), {{"ShowFloatWidget", text}});
    // Memory starts with the opposite of the expected value, so the comparison below fails unless
    // the load sets it.
    settings->SetShowFloatPane(!shown);
    QCOMPARE(settings->LoadStatusInfo(), 1);
    QCOMPARE(settings->IsShowFloatPane(), shown);
}

void TestSettings::defaultPath_data()
{
    QTest::addColumn<QString>("stored");  // null: key missing
    QTest::addColumn<QString>("expected");
    // A stored "0" stands for no folder, the same as a missing key or an empty value.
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
    // The boolean is written as the text "false", which the showFloatWidget table reads back as
    // hidden.
    QCOMPARE(file.value("ShowFloatWidget").toString(), QString("false"));

    // Memory is changed before the load, so the load is what brings back the stored folder and the
    // hidden pane.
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
    // Eleven characters leave nothing after the ten-digit prefix, and the load yields an empty
    // password rather than an error.
    QTest::newRow("shorter than 12") << "12345678901" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSettings::legacyPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The same stored value goes into both password keys, so one row checks that the account and
    // proxy decoding agree.
    writeKeys(accountFile(), {{"UserName", "old"}, {"PassWord", stored}, {"ProxyPassWord", stored}});
    QVERIFY(rztest::LoadAndWait());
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
    QVERIFY(rztest::LoadAndWait());
    // Storing moves both legacy passwords into the store and removes their keys from the file,
    // while the user name stays in the file.
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));

    QSettings file(accountFile(), QSettings::IniFormat);
    QVERIFY(!file.contains("PassWord"));
    QVERIFY(!file.contains("ProxyPassWord"));
    QCOMPARE(file.value("UserName").toString(), QString("old"));
    QCOMPARE(store->Secret("PassWord"), QString("account-pw"));
    QCOMPARE(store->Secret("ProxyPassWord"), QString("proxy-pw"));

    // A second load after refilling memory proves the password now comes from the store, since the
    // file no longer has it.
    fillMemory();
    QVERIFY(rztest::LoadAndWait());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(password, QString("account-pw"));
}

void TestSettings::storeEntryWinsOverLegacyKey()
{
    store->Put("PassWord", "from-store");
    // The store already holds an entry, so the legacy key in the file is ignored.
    writeKeys(accountFile(), {{"PassWord", legacyScrambled("from-file")}});
    QVERIFY(rztest::LoadAndWait());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(password, QString("from-store"));
}

void TestSettings::unreachableStoreWritesNothingInTheClear()
{
    writeKeys(accountFile(), {{"UserName", "old"}, {"PassWord", legacyScrambled("legacy-pw")}});
    // With the store unreachable, the legacy password is neither decoded into memory nor kept
    // anywhere: the user name loads and the password is empty.
    store->SetReachable(false);
    QVERIFY(rztest::LoadAndWait());
    QString user, password;
    settings->GetUserInfo(user, password);
    QCOMPARE(user, QString("old"));
    QCOMPARE(password, QString());

    QString newUser = "new", newPassword = "typed-pw";
    settings->SetUserInfo(newUser, newPassword);
    // The store fails and the call reports false, yet the file still gets the new user name
    // without any password key or password bytes.
    QVERIFY(!rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));  // the caller tells the user
    const QByteArray bytes = fileBytes(accountFile());
    QVERIFY(!bytes.contains("typed-pw"));
    QVERIFY(!bytes.contains("PassWord"));
    QCOMPARE(QSettings(accountFile(), QSettings::IniFormat).value("UserName").toString(), QString("new"));

    store->SetReachable(true);
    // The failed store left no entry behind, and the legacy password was not moved either.
    QVERIFY(!store->Contains("PassWord"));
}

void TestSettings::deleteRemovesFileAndEntries()
{
    QString user = "u", password = "p";
    settings->SetUserInfo(user, password);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));
    QVERIFY(QFile::exists(accountFile()));
    QVERIFY(store->Contains("PassWord") && store->Contains("ProxyPassWord"));

    // Deleting removes both the account file and both store entries.
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::DeleteUserInfoFile));
    QVERIFY(!QFile::exists(accountFile()));
    QVERIFY(!store->Contains("PassWord") && !store->Contains("ProxyPassWord"));
    // Deleting again, with no file and no entries, still reports success.
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::DeleteUserInfoFile));  // nothing left to delete is fine
}

// The file is read at once, the passwords when the store answers; whoever needs them waits.
// What happens while the answers are held decides what memory ends with.
void TestSettings::passwordsFollowTheFile_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("proxyPassword");
    QTest::newRow("nothing") << "nothing" << "account-pw" << "proxy-pw";
    QTest::newRow("the store fails") << "unreachable" << "" << "";
    // A late answer never overwrites what was set after the read started.
    QTest::newRow("account set") << "set account" << "typed-pw" << "proxy-pw";
    QTest::newRow("proxy set") << "set proxy" << "account-pw" << "dialog-pw";
    // The old store goes with its unanswered calls: nothing is left waiting for them.
    QTest::newRow("store replaced") << "replaced" << "" << "";
}

void TestSettings::passwordsFollowTheFile()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, password);
    QFETCH(QString, proxyPassword);
    writeKeys(accountFile(), {{"UserName", "held-user"}, {"ProxyType", 1}, {"ProxyAddr", "10.0.0.9"}});
    store->Put("PassWord", "account-pw");
    store->Put("ProxyPassWord", "proxy-pw");
    // From here the store keeps its answers until ReleaseAnswers, so the reads started by the load
    // stay pending.
    store->HoldAnswers();

    // The load returns true as soon as the file is read, before any password arrives.
    QVERIFY(settings->LoadUserInfo());
    QString user, pass;
    settings->GetUserInfo(user, pass);
    QCOMPARE(user, QString("held-user"));
    // The stale password is cleared at once rather than kept until the store answers.
    QCOMPARE(pass, QString());  // not the stale one
    QVERIFY(settings->SecretsPending());
    // One pending read for each of the account password and the proxy password.
    QCOMPARE(store->Unanswered(), 2);
    int waited = 0;
    QObject receiver;
    // A callback registered while reads are pending is not called at once; the test checks below
    // that it runs exactly once, in every row.
    settings->WhenSecretsRead(&receiver, [&waited] { ++waited; });
    QCOMPARE(waited, 0);

    if (meanwhile == "unreachable") {
        store->SetReachable(false);
    } else if (meanwhile == "set account") {
        QString typedUser = "held-user", typed = "typed-pw";
        settings->SetUserInfo(typedUser, typed);
    } else if (meanwhile == "set proxy") {
        ProxyInfo proxy{"10.0.0.9", "3128", "u", "dialog-pw", 1};
        settings->SetProxyInfo(proxy);
    } else if (meanwhile == "replaced") {
        // The old store is freed along with its two pending reads, and store is set to null so the
        // release below is skipped.
        settings->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        store = nullptr;
    }
    if (store)
        store->ReleaseAnswers();
    // QTRY_VERIFY keeps running the event loop until the held answers have been delivered or the
    // timeout ends.
    QTRY_VERIFY(!settings->SecretsPending());
    QCOMPARE(waited, 1);
    settings->GetUserInfo(user, pass);
    QCOMPARE(pass, password);
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    QCOMPARE(proxy.password, proxyPassword);
}

// A password the store could not keep is not offered again in this process, even when the
// store comes back holding an older one.
void TestSettings::unkeptPasswordIsNotOfferedAgain()
{
    store->Put("PassWord", "older-pw");
    QString user = "someone", pass = "new-pw";
    settings->SetUserInfo(user, pass);
    store->SetReachable(false);
    // With the store unreachable, StoreAccountInfo reports false and new-pw is not kept.
    QVERIFY(!rztest::StoreAndWait(&RZAppStausInfoMgr::StoreAccountInfo));
    store->SetReachable(true);

    const int calls = store->Calls();
    QVERIFY(rztest::LoadAndWait());
    settings->GetUserInfo(user, pass);
    QCOMPARE(user, QString("someone"));
    QCOMPARE(pass, QString());
    // The count is unchanged, so the load made no store call at all and did not offer older-pw.
    QCOMPARE(store->Calls(), calls);

    // Kept the next time: offered again.
    pass = "new-pw";
    // Once new-pw is stored while the store is reachable, the next load offers it again.
    settings->SetUserInfo(user, pass);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreAccountInfo));
    QVERIFY(rztest::LoadAndWait());
    settings->GetUserInfo(user, pass);
    QCOMPARE(pass, QString("new-pw"));
}

// Every call may wait on a locked keyring: what the store is known to hold is not written again,
// and an answer that needs no call comes at once.
void TestSettings::unchangedSecretsMakeNoCall()
{
    QString user = "u", pass = "p";
    settings->SetUserInfo(user, pass);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));
    const int calls = store->Calls();
    bool kept = false;
    // Storing values the store already holds makes no call, and the callback runs before
    // StoreUserInfo returns, so kept is true by the next line.
    settings->StoreUserInfo(nullptr, [&kept](bool k) { kept = k; });
    QVERIFY(kept);
    QCOMPARE(store->Calls(), calls);
    // The load reads both secrets, which makes two calls, and leaves them known as held.
    QVERIFY(rztest::LoadAndWait());  // reads: known afterwards as well
    settings->StoreUserInfo(nullptr, [&kept](bool k) { kept = k; });
    // Two calls more than before: the two reads made by the load, with none added by the second
    // store.
    QCOMPARE(store->Calls(), calls + 2);
}

RZ_TEST_MAIN(TestSettings)
#include "test_settings.moc"
