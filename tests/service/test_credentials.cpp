// The keychain store against a real Secret Service: a private session bus and a
// gnome-keyring-daemon of our own, both started here and stopped at the end.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreKeychain.h"
#include "RZHelpers.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kStoreTimeoutMs = 10000;
const char kSecretsName[] = "org.freedesktop.secrets";

// A bus without service files: nothing is started behind our back, so "no Secret Service"
// really means none until our daemon claims the name.
const char kBusConfig[] =
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

}  // namespace

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unreachableWithoutService();
    void storeRoundTrip();
    void settingsKeepPasswordsInTheStore();
    void lockedKeyringFailsInBoundedTime();

private:
    bool nameHasOwner();
    QString findTool(const char* name);

    QTemporaryDir dir;
    QString busAddress;
    pid_t busPid = 0;
    QProcess keyring;
};

QString TestCredentials::findTool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

bool TestCredentials::nameHasOwner()
{
    QProcess ask;
    ask.start(findTool("dbus-send"),
              {"--bus=" + busAddress, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", QString("string:") + kSecretsName});
    return ask.waitForFinished(kStoreTimeoutMs) && ask.readAllStandardOutput().contains("boolean true");
}

void TestCredentials::initTestCase()
{
    for (const char* tool : {"dbus-daemon", "dbus-send", "gnome-keyring-daemon"})
        if (findTool(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed").arg(tool)));
    QVERIFY(dir.isValid());

    QFile config(dir.filePath("bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(kBusConfig).arg(dir.path()).toUtf8());
    config.close();

    QProcess bus;
    bus.start(findTool("dbus-daemon"),
              {"--config-file=" + config.fileName(), "--fork", "--print-address=1", "--print-pid=1"});
    QVERIFY(bus.waitForFinished(kStartTimeoutMs));
    const QList<QByteArray> lines = bus.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    busAddress = QString::fromLatin1(lines[0].trimmed());
    busPid = pid_t(lines[1].trimmed().toLongLong());
    QVERIFY(!busAddress.isEmpty() && busPid > 0);
    // Before the keychain is first used, so its connection goes to our bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
}

void TestCredentials::cleanupTestCase()
{
    if (keyring.state() != QProcess::NotRunning) {
        keyring.terminate();
        if (!keyring.waitForFinished(kStartTimeoutMs))
            keyring.kill();
        keyring.waitForFinished(kStartTimeoutMs);
    }
    if (busPid > 0)
        ::kill(busPid, SIGTERM);
}

// First with the bus up but no Secret Service on it: reads say so, writes fail, in bounded time.
void TestCredentials::unreachableWithoutService()
{
    QVERIFY(!nameHasOwner());
    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret = "stale";
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::Unavailable);
    QVERIFY(secret.isEmpty());
    QVERIFY(!store.Write("PassWord", "x"));
}

void TestCredentials::storeRoundTrip()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    const QString runtime = dir.filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_DATA_HOME", dir.filePath("data"));  // a new login keyring on every run
    keyring.setProcessEnvironment(env);
    keyring.start(findTool("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
    QVERIFY(keyring.waitForStarted(kStartTimeoutMs));
    keyring.write("\n");  // the empty password of a new login keyring
    keyring.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(nameHasOwner(), kStartTimeoutMs);

    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret;
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QVERIFY(store.Write("PassWord", QString::fromUtf8("s3cret 密码")));
    QVERIFY(store.Write("ProxyPassWord", "proxy-pw"));
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString::fromUtf8("s3cret 密码"));
    QVERIFY(store.Write("PassWord", "changed"));
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("changed"));

    QVERIFY(store.Remove("PassWord"));
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QVERIFY(store.Remove("PassWord"));  // already gone is fine
    QCOMPARE(store.Read("ProxyPassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("proxy-pw"));
}

// The settings store with its default keychain store: passwords come back through the store and
// never appear in the account file.
void TestCredentials::settingsKeepPasswordsInTheStore()
{
    if (!nameHasOwner())
        QSKIP("the Secret Service did not start");
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>("RezmoDesk", kStoreTimeoutMs));
    QString user = "alice@example.com", password = "pa55-word";
    settings->SetUserInfo(user, password);
    ProxyInfo proxy;
    proxy.addr = "proxy.local";
    proxy.port = "3128";
    proxy.userName = "bob";
    proxy.password = "proxy-secret";
    proxy.type = 1;
    settings->SetProxyInfo(proxy);
    settings->StoreUserInfo();

    QFile file(GetAppStorePath() + "/AutoAccount.Ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("alice@example.com"));
    QVERIFY(!content.contains("pa55-word") && !content.contains("proxy-secret"));

    QString none;
    settings->SetUserInfo(none, none);
    settings->SetProxyInfo(ProxyInfo());
    QVERIFY(settings->LoadUserInfo());
    QString readUser, readPassword;
    settings->GetUserInfo(readUser, readPassword);
    QCOMPARE(readPassword, QString("pa55-word"));
    ProxyInfo readProxy;
    settings->GetProxyInfo(readProxy);
    QCOMPARE(readProxy.password, QString("proxy-secret"));

    settings->DeleteUserInfoFile();
    QVERIFY(!file.exists());
    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret;
    QCOMPARE(store.Read("PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QCOMPARE(store.Read("ProxyPassWord", secret), RZCredentialStore::ReadResult::NotFound);
}

// A locked keyring (as after a desktop lock, or one that was never unlocked) with no one to
// answer its unlock prompt: every call gives up within its bound, and a login the user wanted
// remembered is reported as not stored and comes back without a password.
void TestCredentials::lockedKeyringFailsInBoundedTime()
{
    if (!nameHasOwner())
        QSKIP("the Secret Service did not start");
    RZCredentialStoreKeychain open("RezmoDesk", kStoreTimeoutMs);
    QVERIFY(open.Write("PassWord", "before-lock"));
    QProcess lock;
    lock.start(findTool("dbus-send"),
               {"--bus=" + busAddress, "--print-reply", "--dest=" + QString(kSecretsName), "/org/freedesktop/secrets",
                "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"});
    QVERIFY(lock.waitForFinished(kStoreTimeoutMs));
    QVERIFY2(lock.exitCode() == 0, lock.readAllStandardError().constData());

    const int bound = RZCredentialStoreKeychain::kDefaultTimeoutMs + 2000;
    RZCredentialStoreKeychain store("RezmoDesk");
    QElapsedTimer clock;
    clock.start();
    QString secret = "stale";
    QVERIFY(store.Read("PassWord", secret) != RZCredentialStore::ReadResult::Found);
    QVERIFY(secret.isEmpty());
    QVERIFY(!store.Write("PassWord", "while-locked"));
    QVERIFY2(clock.elapsed() < 2 * bound, qPrintable(QString::number(clock.elapsed())));

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>("RezmoDesk"));
    QString user = "carol@example.com", password = "locked-out";
    settings->SetUserInfo(user, password);
    clock.restart();
    QVERIFY(!settings->StoreAccountInfo());  // the caller tells the user
    QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
    QString none;
    settings->SetUserInfo(none, none);
    QVERIFY(settings->LoadUserInfo());
    QString readUser, readPassword;
    settings->GetUserInfo(readUser, readPassword);
    QCOMPARE(readUser, user);
    QVERIFY(readPassword.isEmpty());  // so "记住密码" shows unticked
}

RZ_TEST_MAIN(TestCredentials)
#include "test_credentials.moc"
