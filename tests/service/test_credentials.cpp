// The keychain store against a real Secret Service: a private session bus and a
// gnome-keyring-daemon of our own (SecretService), stopped at the end.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreKeychain.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "SecretService.h"
#include "SettingsWait.h"
#include "rztest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <memory>


namespace {

constexpr int kStoreTimeoutMs = 10000;
const char kSecretsName[] = "org.freedesktop.secrets";

// One call's answer, shared with the call's callback so that an answer after the bound writes
// into nothing that has gone.
struct Answer {
    int count = 0;
    RZCredentialStore::ReadResult result = RZCredentialStore::ReadResult::Unavailable;
    QString secret = QStringLiteral("no answer");
    bool ok = false;
};
using AnswerPtr = std::shared_ptr<Answer>;

AnswerPtr startRead(RZCredentialStore& store, const QString& entry)
{
    auto answer = std::make_shared<Answer>();
    store.Read(entry, [answer](RZCredentialStore::ReadResult result, const QString& secret) {
        ++answer->count;
        answer->result = result;
        answer->secret = secret;
    });
    return answer;
}

AnswerPtr startWrite(RZCredentialStore& store, const QString& entry, const QString& secret)
{
    auto answer = std::make_shared<Answer>();
    auto done = [answer](bool ok) {
        ++answer->count;
        answer->ok = ok;
    };
    if (secret.isNull())
        store.Remove(entry, done);
    else
        store.Write(entry, secret, done);
    return answer;
}

bool answered(const AnswerPtr& answer, int boundMs = kStoreTimeoutMs)
{
    return QTest::qWaitFor([answer] { return answer->count > 0; }, boundMs);
}

// Read and Write as a caller that waits for the answer sees them (the event loop runs meanwhile).
RZCredentialStore::ReadResult readNow(RZCredentialStore& store, const QString& entry, QString& secret)
{
    const AnswerPtr answer = startRead(store, entry);
    if (!answered(answer))
        qFatal("the credential store did not answer a read in time");
    secret = answer->secret;
    return answer->result;
}

bool writeNow(RZCredentialStore& store, const QString& entry, const QString& secret)
{
    const AnswerPtr answer = startWrite(store, entry, secret);
    return answered(answer) && answer->ok;
}

bool removeNow(RZCredentialStore& store, const QString& entry) { return writeNow(store, entry, QString()); }

// The desktop's unlock prompt, played by us on the test's bus: it takes the keyring's request to
// prompt and never answers, as a prompt the user has not answered yet.
class UnansweredPrompter : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        asked << message.member();
        return true;
    }
    QStringList asked;
};

const char kPrompterName[] = "org.gnome.keyring.SystemPrompter";
const char kPrompterPath[] = "/org/gnome/keyring/Prompter";

}  // namespace

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unreachableWithoutService();
    void storeRoundTrip();
    void settingsKeepPasswordsInTheStore();
    void proxyPasswordOverAStartWithoutTheStore();
    void lockedKeyringFailsInBoundedTime();
    void fixtureLeavesNoFolder();

private:
    bool nameHasOwner() const { return secrets.Reachable(); }

    SecretService secrets;
};

void TestCredentials::initTestCase()
{
    QString missing;
    if (!SecretService::ToolsInstalled(&missing))
        QSKIP(qPrintable(QString("%1 is not installed").arg(missing)));
    // Before the keychain is first used, so its connection goes to our bus.
    QVERIFY(secrets.StartBus());
}

// First with the bus up but no Secret Service on it: reads say so, writes fail, and no answer
// comes inside the call.
void TestCredentials::unreachableWithoutService()
{
    QVERIFY(!nameHasOwner());
    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    const AnswerPtr read = startRead(store, "PassWord");
    const AnswerPtr write = startWrite(store, "PassWord", "x");
    QCOMPARE(read->count + write->count, 0);
    QVERIFY(answered(read) && answered(write));
    QCOMPARE(read->result, RZCredentialStore::ReadResult::Unavailable);
    QVERIFY(read->secret.isEmpty());
    QVERIFY(!write->ok);
}

void TestCredentials::storeRoundTrip()
{
    QVERIFY(secrets.StartKeyring());

    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret;
    QCOMPARE(readNow(store, "PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QVERIFY(writeNow(store, "PassWord", QString::fromUtf8("s3cret 密码")));
    QVERIFY(writeNow(store, "ProxyPassWord", "proxy-pw"));
    QCOMPARE(readNow(store, "PassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString::fromUtf8("s3cret 密码"));
    QVERIFY(writeNow(store, "PassWord", "changed"));
    QCOMPARE(readNow(store, "PassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("changed"));

    QVERIFY(removeNow(store, "PassWord"));
    QCOMPARE(readNow(store, "PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QVERIFY(removeNow(store, "PassWord"));  // already gone is fine
    QCOMPARE(readNow(store, "ProxyPassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("proxy-pw"));

    // A store that goes while its calls are out answers no one, and nothing dangles.
    auto leaving = std::make_unique<RZCredentialStoreKeychain>("RezmoDesk", kStoreTimeoutMs);
    const AnswerPtr orphan = startRead(*leaving, "ProxyPassWord");
    leaving.reset();
    QCOMPARE(readNow(store, "ProxyPassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(orphan->count, 0);
}

// The settings store with the keychain: passwords come back through the store and never
// appear in the account file.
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
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreUserInfo));

    QFile file(GetAppStorePath() + "/AutoAccount.Ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("alice@example.com"));
    QVERIFY(!content.contains("pa55-word") && !content.contains("proxy-secret"));

    QString none;
    settings->SetUserInfo(none, none);
    settings->SetProxyInfo(ProxyInfo());
    // A fresh store knows nothing of what was written: the passwords really come from the keyring.
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>("RezmoDesk", kStoreTimeoutMs));
    QVERIFY(rztest::LoadAndWait());
    QString readUser, readPassword;
    settings->GetUserInfo(readUser, readPassword);
    QCOMPARE(readPassword, QString("pa55-word"));
    ProxyInfo readProxy;
    settings->GetProxyInfo(readProxy);
    QCOMPARE(readProxy.password, QString("proxy-secret"));

    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::DeleteUserInfoFile));
    QVERIFY(!file.exists());
    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret;
    QCOMPARE(readNow(store, "PassWord", secret), RZCredentialStore::ReadResult::NotFound);
    QCOMPARE(readNow(store, "ProxyPassWord", secret), RZCredentialStore::ReadResult::NotFound);
}

// A start that could not read the keyring shows the proxy without its password; saving the
// proxy as shown leaves the keyring's password as it is, and dropping the proxy removes it, after
// which a start without the keyring knows there is nothing to remove.
void TestCredentials::proxyPasswordOverAStartWithoutTheStore()
{
    if (!nameHasOwner())
        QSKIP("the Secret Service did not start");
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    auto keychain = [] { return std::make_unique<RZCredentialStoreKeychain>("RezmoDesk", kStoreTimeoutMs); };
    auto unreachable = [] {
        auto memory = std::make_unique<RZCredentialStoreMemory>();
        memory->SetReachable(false);
        return memory;
    };
    settings->SetCredentialStore(keychain());
    ProxyInfo proxy;
    proxy.addr = "proxy.local";
    proxy.port = "3128";
    proxy.password = "proxy-secret";
    proxy.type = 1;
    settings->SetProxyInfo(proxy);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));

    // The next start finds no keyring; by the time of OK it is there (unlocked meanwhile).
    settings->SetCredentialStore(unreachable());
    settings->SetProxyInfo(ProxyInfo());
    QVERIFY(rztest::LoadAndWait());
    ProxyInfo shown;
    settings->GetProxyInfo(shown);
    QCOMPARE(shown.password, QString());
    settings->SetCredentialStore(keychain());
    settings->SetProxyInfo(shown);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
    QString secret;
    QCOMPARE(readNow(store, "ProxyPassWord", secret), RZCredentialStore::ReadResult::Found);
    QCOMPARE(secret, QString("proxy-secret"));

    // The start after reads it again; dropping the proxy then removes it.
    settings->SetProxyInfo(ProxyInfo());
    QVERIFY(rztest::LoadAndWait());
    settings->GetProxyInfo(shown);
    QCOMPARE(shown.password, QString("proxy-secret"));
    settings->SetProxyInfo(ProxyInfo());
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    QCOMPARE(readNow(store, "ProxyPassWord", secret), RZCredentialStore::ReadResult::NotFound);

    // Without the keyring again, nothing is left to remove: saving asks no store.
    auto none = unreachable();
    RZCredentialStoreMemory* missing = none.get();
    settings->SetCredentialStore(std::move(none));
    QVERIFY(rztest::LoadAndWait());
    proxy.password.clear();
    settings->SetProxyInfo(proxy);
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    settings->SetProxyInfo(ProxyInfo());
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    QCOMPARE(missing->Calls(), 0);
}

// A locked keyring (as after a desktop lock, or one never unlocked) whose unlock prompt no one
// answers: each call answers "unreachable" when its limit runs out, the window's loop keeps
// turning meanwhile, a late answer never comes through, and a login the user wanted remembered
// is reported as not stored and comes back without a password.
void TestCredentials::lockedKeyringFailsInBoundedTime()
{
    if (!nameHasOwner())
        QSKIP("the Secret Service did not start");
    RZCredentialStoreKeychain open("RezmoDesk", kStoreTimeoutMs);
    QVERIFY(writeNow(open, "PassWord", "before-lock"));
    QProcess lock;
    lock.start(QStandardPaths::findExecutable("dbus-send"),
               {"--bus=" + secrets.BusAddress(), "--print-reply", "--dest=" + QString(kSecretsName), "/org/freedesktop/secrets",
                "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"});
    QVERIFY(lock.waitForFinished(kStoreTimeoutMs));
    QVERIFY2(lock.exitCode() == 0, lock.readAllStandardError().constData());

    QDBusConnection prompterBus = QDBusConnection::connectToBus(secrets.BusAddress(), "prompter");
    QVERIFY(prompterBus.isConnected());
    UnansweredPrompter prompter;
    QVERIFY(prompterBus.registerVirtualObject(kPrompterPath, &prompter, QDBusConnection::SubPath));
    QVERIFY(prompterBus.registerService(kPrompterName));

    constexpr int kLimitMs = 1000;
    RZCredentialStoreKeychain store("RezmoDesk", kLimitMs);
    int ticks = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
    heartbeat.start(50);
    QElapsedTimer clock;
    clock.start();
    const AnswerPtr read = startRead(store, "PassWord");
    const AnswerPtr write = startWrite(store, "PassWord", "while-locked");
    QVERIFY(answered(read, kStoreTimeoutMs) && answered(write, kStoreTimeoutMs));
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= kLimitMs - 50 && took < kLimitMs + 4000, qPrintable(QString::number(took)));
    QCOMPARE(read->result, RZCredentialStore::ReadResult::Unavailable);
    QVERIFY(read->secret.isEmpty());
    QVERIFY(!write->ok);
    // The loop kept turning: a window would have painted and taken input all along.
    QVERIFY2(ticks >= (kLimitMs / 50) / 2, qPrintable(QString::number(ticks)));
    const int ticksThen = ticks;
    QTRY_VERIFY(ticks >= ticksThen + 10);
    QCOMPARE(read->count, 1);
    QCOMPARE(write->count, 1);
    QVERIFY(!prompter.asked.isEmpty());  // the keyring really was waiting on its prompt

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreKeychain>("RezmoDesk", kLimitMs));
    QString user = "carol@example.com", password = "locked-out";
    settings->SetUserInfo(user, password);
    QVERIFY(!rztest::StoreAndWait(&RZAppStausInfoMgr::StoreAccountInfo));  // the caller tells the user
    QString none;
    settings->SetUserInfo(none, none);
    QVERIFY(rztest::LoadAndWait());
    QString readUser, readPassword;
    settings->GetUserInfo(readUser, readPassword);
    QCOMPARE(readUser, user);
    QVERIFY(readPassword.isEmpty());  // so "记住密码" shows unticked
}

// The fixture's folder goes with it: its keyring and bus have ended before the folder is removed,
// else the bus unlinking its socket races the removal of the keyring's files. A few fixtures in a
// row, beside the first one, whose bus stays the session's.
void TestCredentials::fixtureLeavesNoFolder()
{
    constexpr int kRounds = 3;
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    for (int round = 0; round < kRounds; ++round) {
        QString folder;
        {
            SecretService other;
            const bool started = other.StartBus();
            qputenv("DBUS_SESSION_BUS_ADDRESS", session);
            QVERIFY(started);
            QVERIFY(other.StartKeyring());
            folder = other.Folder();
            QVERIFY(QFileInfo::exists(folder));
        }
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(QString("round %1: %2 is left").arg(round).arg(folder)));
    }
}

RZ_TEST_MAIN(TestCredentials)
#include "test_credentials.moc"
