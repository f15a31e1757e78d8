#include "RZAppStausInfoMgr.h"

#include "RZCredentialStoreKeychain.h"
#include "RZHelpers.h"
#include "RZGatewayLink.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>

namespace {

const char kAccountFileName[] = "AutoAccount.Ini";
const char kStatusFileName[] = "AppStatus.ini";
const char kKeychainService[] = "RezmoDesk";

// Keys of the account file.
const char kKeyUserName[] = "UserName";
const char kKeyPassWord[] = "PassWord";
const char kKeyAccountType[] = "AccountType";
const char kKeyProxyAddr[] = "ProxyAddr";
const char kKeyProxyPort[] = "ProxyPort";
const char kKeyProxyUserName[] = "ProxyUserName";
const char kKeyProxyPassWord[] = "ProxyPassWord";
const char kKeyProxyType[] = "ProxyType";
const char kKeyAccountCode[] = "AccountCode";
// The uid of the remembered account: its settings folder, known before it signs in.
const char kKeyUserId[] = "UserId";
// Whether the credential store may hold a proxy password: false once it is known to hold none,
// so that a later start without a reachable store knows there is nothing to remove.
const char kKeyProxySecretStored[] = "ProxySecretStored";
// The same for the account password.
const char kKeyAccountSecretStored[] = "AccountSecretStored";

// Keys of the status file.
const char kKeyDefaultPath[] = "DefaultPath";
const char kKeyFileViewType[] = "FileViewType";
const char kKeyShowFloatWidget[] = "ShowFloatWidget";

// What a missing text key reads as; "0" in the user name and default folder means none.
const char kMissingText[] = "0";

// The scrambled form: random digits in front, then the scrambled bytes (two characters each).
constexpr int kScramblePrefixLength = 10;
constexpr int kScrambleMinLength = kScramblePrefixLength + 2;

// A uid names a folder only when it cannot climb out of the data folder.

QString scramble(const QString& value)
{
    return MakeRandStr(kScramblePrefixLength) +
           QString::fromLatin1(StrEncode(value.toUtf8().toStdString()).c_str());
}

QString unscramble(const QString& stored)
{
    if (stored.size() < kScrambleMinLength)
        return QString();
    const std::string bytes = StrDecode(stored.mid(kScramblePrefixLength).toLatin1().toStdString());
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Shown unless the key holds a text other than "true" or "0".
bool showFloatFrom(const QSettings& file)
{
    if (!file.contains(kKeyShowFloatWidget))
        return true;
    const QString text = file.value(kKeyShowFloatWidget).toString();
    return text == QLatin1String("true") || text == QLatin1String("0");
}

QString textOrNone(const QVariant& value)
{
    const QString text = value.toString();
    return text == QLatin1String(kMissingText) ? QString() : text;
}

int unsignedOrZero(const QVariant& value)
{
    bool ok = false;
    const uint n = value.toString().toUInt(&ok);
    return ok ? int(n) : 0;
}

QString accountFilePath() { return GetAppStorePath() + "/" + kAccountFileName; }
// The account file about to be written: the client's own, so it is private before it holds anything.
QString accountFileToWrite() { return PrivateFile(accountFilePath()); }

// A file written through QSettings is on disk, or the write failed.
bool Flushed(QSettings& file)
{
    file.sync();
    return file.status() == QSettings::NoError;
}

using Done = RZAppStausInfoMgr::Done;

using Kept = RZAppStausInfoMgr::Kept;

// `done`, but silent once its receiver has gone.
Done Guarded(QObject* receiver, Done done)
{
    if (!done)
        return [](Kept) {};
    if (!receiver)
        return done;
    return [alive = QPointer<QObject>(receiver), done](Kept kept) {
        if (alive)
            done(kept);
    };
}

// One answer for several parts: kept when every part was, given once the last part answered.
Done Joined(int parts, Done done)
{
    auto remaining = std::make_shared<int>(parts);
    auto all = std::make_shared<Kept>();
    return [remaining, all, done](Kept kept) {
        all->files = all->files && kept.files;
        all->secrets = all->secrets && kept.secrets;
        if (--*remaining == 0)
            done(*all);
    };
}

QString legacySecret(QSettings& file, const char* key)
{
    return file.contains(key) ? unscramble(file.value(key).toString()) : QString();
}

}  // namespace

RZAppStausInfoMgr* RZAppStausInfoMgr::InitInstance()
{
    static RZAppStausInfoMgr instance;
    return &instance;
}

RZAppStausInfoMgr::RZAppStausInfoMgr()
    : credentials(std::make_unique<RZCredentialStoreKeychain>(QString::fromLatin1(kKeychainService)))
{
    RZGatewayLink::HandSettings(this);
}

RZAppStausInfoMgr::~RZAppStausInfoMgr() { RZGatewayLink::HandSettings(nullptr); }

void RZAppStausInfoMgr::SetCredentialStore(std::unique_ptr<RZCredentialStore> store)
{
    // The old store takes its unanswered calls with it: nothing waits for them any more.
    // What memory lacks of a password it could not read, it lacks for the new store too.
    credentials = std::move(store);
    knownSecrets.clear();
    accountPasswordUnkept = false;
    {
        QMutexLocker lock(&mutexSettings);
        for (auto& entry : readGeneration)
            ++entry.second;
    }
    if (pendingReads > 0) {
        pendingReads = 1;
        ReadAnswered();
    }
}

// The store's password, or the scrambled one an earlier installation left in the file. An
// unreachable store yields nothing: no password is taken from anywhere but the store then.
// When the file says nothing was remembered the store is not asked at all.
void RZAppStausInfoMgr::ReadSecret(const char* key, bool worthAsking, const QString& legacy,
                                   std::function<void(const QString&)> assign)
{
    const QString entry = QLatin1String(key);
    int generation;
    {
        QMutexLocker lock(&mutexSettings);
        generation = ++readGeneration[entry];
        assign(worthAsking ? QString() : legacy);
    }
    unreadSecrets.erase(entry);
    if (!worthAsking) {
        knownSecrets.erase(entry);
        return;
    }
    ++pendingReads;
    credentials->Read(entry, [this, entry, generation, legacy, assign](RZCredentialStore::ReadResult result,
                                                                       const QString& secret) {
        QString value;
        switch (result) {
        case RZCredentialStore::ReadResult::Found:
            knownSecrets[entry] = secret;
            value = secret;
            break;
        case RZCredentialStore::ReadResult::NotFound:
            knownSecrets[entry] = QString();
            value = legacy;
            break;
        case RZCredentialStore::ReadResult::Unavailable:
            knownSecrets.erase(entry);
            if (readGeneration[entry] == generation)
                unreadSecrets.insert(entry);
            break;
        }
        {
            QMutexLocker lock(&mutexSettings);
            if (readGeneration[entry] == generation)
                assign(value);
        }
        ReadAnswered();
    });
}

void RZAppStausInfoMgr::ReadAnswered()
{
    if (--pendingReads > 0)
        return;
    std::vector<std::function<void()>> waiting;
    waiting.swap(readWaiters);
    for (const auto& then : waiting)
        then();
}

void RZAppStausInfoMgr::WhenSecretsRead(QObject* receiver, std::function<void()> then)
{
    if (!then)
        return;
    auto guarded = [alive = QPointer<QObject>(receiver), hasReceiver = receiver != nullptr, then] {
        if (alive || !hasReceiver)
            then();
    };
    if (pendingReads == 0)
        guarded();
    else
        readWaiters.push_back(guarded);
}

// Puts the secret into its entry ("" removes it), unless the store is known to hold it already.
void RZAppStausInfoMgr::PutSecret(const char* key, const QString& secret, std::function<void(bool ok)> done)
{
    const QString entry = QLatin1String(key);
    const auto known = knownSecrets.find(entry);
    if (known != knownSecrets.end() && known->second == secret)
        return done(true);
    auto answer = [this, entry, secret, done](bool ok) {
        if (ok) {
            knownSecrets[entry] = secret;
            unreadSecrets.erase(entry);
        } else {
            knownSecrets.erase(entry);
        }
        done(ok);
    };
    if (secret.isEmpty())
        credentials->Remove(entry, answer);
    else
        credentials->Write(entry, secret, answer);
}

void RZAppStausInfoMgr::SetUserSpaceInfo(qint64 used, qint64 total)
{
    usedSpace = used;
    totalSpace = total;
}

void RZAppStausInfoMgr::GetUserSpaceInfo(qint64& used, qint64& total)
{
    used = usedSpace;
    total = totalSpace;
}

void RZAppStausInfoMgr::SetUserInfo(QString& user, QString& pass)
{
    QMutexLocker lock(&mutexSettings);
    userName = user;
    password = pass;
    ++readGeneration[QLatin1String(kKeyPassWord)];
}

void RZAppStausInfoMgr::GetUserInfo(QString& user, QString& pass)
{
    QMutexLocker lock(&mutexSettings);
    user = userName;
    pass = password;
}

void RZAppStausInfoMgr::SetAccountType(EnumAccountType type)
{
    QMutexLocker lock(&mutexSettings);
    accountType = type;
}

EnumAccountType RZAppStausInfoMgr::GetAccountType()
{
    QMutexLocker lock(&mutexSettings);
    return EnumAccountType(accountType);
}

void RZAppStausInfoMgr::SetDefaultPath(const QString& path) { defaultPath = path; }

void RZAppStausInfoMgr::GetDefaultPath(QString& out)
{
    if (defaultPath == QLatin1String(kMissingText))
        defaultPath.clear();
    out = defaultPath;
}

void RZAppStausInfoMgr::SetProxyInfo(const ProxyInfo& info)
{
    QMutexLocker lock(&mutexSettings);
    proxy = info;
    ++readGeneration[QLatin1String(kKeyProxyPassWord)];
}

void RZAppStausInfoMgr::GetProxyInfo(ProxyInfo& out)
{
    QMutexLocker lock(&mutexSettings);
    out = proxy;
}

void RZAppStausInfoMgr::SetShowFloatPane(bool show) { showFloatPane = show; }

bool RZAppStausInfoMgr::IsShowFloatPane() { return showFloatPane; }

void RZAppStausInfoMgr::StoreUserInfo(QObject* receiver, Done done)
{
    const Done both = Joined(2, Guarded(receiver, done));
    StoreAccountInfo(nullptr, both);
    StoreProxyInfo(nullptr, both);
}

void RZAppStausInfoMgr::StoreAccountInfo(QObject* receiver, Done done)
{
    QString user, pass;
    int typeNow;
    {
        QMutexLocker lock(&mutexSettings);
        user = userName;
        pass = password;
        typeNow = accountType;
    }
    // Passwords go to the store only; a scrambled one from an earlier installation leaves the
    // file even when the store is out of reach, since scrambling is no protection.
    QSettings file(accountFileToWrite(), QSettings::IniFormat);
    const bool heldNone = AccountStoreHoldsNone(file);
    file.setValue(kKeyUserName, user);
    file.setValue(kKeyAccountType, typeNow);
    const QString uid = QString::fromStdString(RZGatewayLink::Uid());
    if (!user.isEmpty() && IsSafeUid(uid))
        file.setValue(kKeyUserId, uid);
    file.remove(kKeyPassWord);
    // Until the store answers, a write may have landed.
    file.setValue(kKeyAccountSecretStored, !(heldNone && pass.isEmpty()));
    const bool fileKept = Flushed(file);
    const int write = ++accountWrites;
    PutSecret(kKeyPassWord, pass,
              [this, fileKept, write, heldNone, removal = pass.isEmpty(),
               reply = Guarded(receiver, done)](bool secretKept) {
                  accountPasswordUnkept = !secretKept;
                  // A write that failed where the store held none leaves it holding none.
                  if (write == accountWrites && (secretKept ? removal : heldNone))
                      MarkAccountStoreHoldsNone();
                  reply(Kept{fileKept, secretKept});
              });
}

void RZAppStausInfoMgr::ForgetAccountInfo(QObject* receiver, Done done)
{
    int typeNow;
    {
        QMutexLocker lock(&mutexSettings);
        typeNow = accountType;
    }
    QSettings file(accountFileToWrite(), QSettings::IniFormat);
    const bool heldNone = AccountStoreHoldsNone(file);
    file.setValue(kKeyUserName, QString());
    file.setValue(kKeyAccountType, typeNow);
    file.remove(kKeyUserId);
    file.remove(kKeyPassWord);
    file.setValue(kKeyAccountSecretStored, !heldNone);
    const bool fileKept = Flushed(file);
    const int write = ++accountWrites;
    const Done reply = Guarded(receiver, done);
    // Nothing to remove: a desktop without a keyring is not asked, nor the user told of it.
    if (heldNone)
        return reply(Kept{fileKept, true});
    PutSecret(kKeyPassWord, QString(), [this, fileKept, write, reply](bool secretGone) {
        accountPasswordUnkept = !secretGone;
        if (secretGone && write == accountWrites)
            MarkAccountStoreHoldsNone();
        reply(Kept{fileKept, secretGone});
    });
}

bool RZAppStausInfoMgr::AccountStoreHoldsNone(const QSettings& file) const
{
    const auto known = knownSecrets.find(QLatin1String(kKeyPassWord));
    if (known != knownSecrets.end())
        return known->second.isEmpty();
    if (!file.value(kKeyAccountSecretStored, true).toBool())
        return true;
    // A failed write may have left an older one; else only a remembered account has one.
    return !accountPasswordUnkept && textOrNone(file.value(kKeyUserName, kMissingText)).isEmpty();
}

void RZAppStausInfoMgr::MarkAccountStoreHoldsNone()
{
    // A deleted file stays deleted.
    if (!QFile::exists(accountFilePath()))
        return;
    QSettings file(accountFileToWrite(), QSettings::IniFormat);
    file.setValue(kKeyAccountSecretStored, false);
}

void RZAppStausInfoMgr::StoreProxyInfo(QObject* receiver, Done done)
{
    ProxyInfo proxyNow;
    {
        QMutexLocker lock(&mutexSettings);
        proxyNow = proxy;
    }
    QSettings file(accountFileToWrite(), QSettings::IniFormat);
    // Proxy settings never saved before: the store holds no proxy password of ours.
    if (!file.contains(kKeyProxyType) && !file.contains(kKeyProxyPassWord))
        knownSecrets.emplace(QLatin1String(kKeyProxyPassWord), QString());
    file.setValue(kKeyProxyAddr, proxyNow.addr);
    file.setValue(kKeyProxyPort, proxyNow.port);
    file.setValue(kKeyProxyUserName, proxyNow.userName);
    file.setValue(kKeyProxyType, proxyNow.type);
    file.remove(kKeyProxyPassWord);
    // Until a removal has answered, the store may still hold the password it replaces.
    const auto known = knownSecrets.find(QLatin1String(kKeyProxyPassWord));
    const bool storeHoldsNone = known != knownSecrets.end() && known->second.isEmpty();
    file.setValue(kKeyProxySecretStored, !(storeHoldsNone && proxyNow.password.isEmpty()));
    const bool fileKept = Flushed(file);
    const int write = ++proxyWrites;
    // A password the store could not give back shows as none: saving the proxy as it was shown
    // leaves the store's one alone. Dropping the proxy removes it.
    if (proxyNow.password.isEmpty() && proxyNow.type != 0 && unreadSecrets.count(QLatin1String(kKeyProxyPassWord)))
        return Guarded(receiver, done)(Kept{fileKept, true});
    PutSecret(kKeyProxyPassWord, proxyNow.password,
              [this, fileKept, write, removal = proxyNow.password.isEmpty(),
               reply = Guarded(receiver, done)](bool secretKept) {
                  // A later save has written the key since and knows better.
                  if (removal && secretKept && write == proxyWrites && QFile::exists(accountFilePath())) {
                      QSettings removed(accountFileToWrite(), QSettings::IniFormat);
                      removed.setValue(kKeyProxySecretStored, false);
                  }
                  reply(Kept{fileKept, secretKept});
              });
}

bool RZAppStausInfoMgr::HasUserInfoFile()
{
    return QFile::exists(accountFilePath());
}

bool RZAppStausInfoMgr::LoadUserInfo()
{
    const QString path = accountFilePath();
    if (!QFile::exists(path)) {
        QMutexLocker lock(&mutexSettings);
        proxy.type = ProxyType_None;
        return false;
    }

    QSettings file(path, QSettings::IniFormat);
    const QString name = textOrNone(file.value(kKeyUserName, kMissingText));
    ProxyInfo loaded;
    loaded.addr = file.value(kKeyProxyAddr, kMissingText).toString();
    loaded.port = file.value(kKeyProxyPort, kMissingText).toString();
    loaded.userName = file.value(kKeyProxyUserName, kMissingText).toString();
    loaded.type = unsignedOrZero(file.value(kKeyProxyType, 0));
    {
        QMutexLocker lock(&mutexSettings);
        userName = name;
        accountType = unsignedOrZero(file.value(kKeyAccountType, 0));
        proxy = loaded;
    }
    const bool passwordStored = file.value(kKeyAccountSecretStored, true).toBool();
    const bool askForPassword =
        (!name.isEmpty() || file.contains(kKeyPassWord)) && !accountPasswordUnkept && passwordStored;
    ReadSecret(kKeyPassWord, askForPassword, legacySecret(file, kKeyPassWord),
               [this](const QString& secret) { password = secret; });
    if (!passwordStored)
        knownSecrets[QLatin1String(kKeyPassWord)] = QString();
    const bool proxyRemembered = (loaded.type != 0 || file.contains(kKeyProxyPassWord)) &&
                                 file.value(kKeyProxySecretStored, true).toBool();
    ReadSecret(kKeyProxyPassWord, proxyRemembered, legacySecret(file, kKeyProxyPassWord),
               [this](const QString& secret) { proxy.password = secret; });
    // No proxy password remembered: a save that keeps its password empty needs no store, which
    // a desktop without a keyring lacks.
    if (!proxyRemembered)
        knownSecrets[QLatin1String(kKeyProxyPassWord)] = QString();
    return true;
}

void RZAppStausInfoMgr::DeleteUserInfoFile(QObject* receiver, Done done)
{
    const QString path = accountFilePath();
    if (QFile::exists(path))
        QFile::remove(path);
    const Done both = Joined(2, Guarded(receiver, done));
    PutSecret(kKeyPassWord, QString(), [this, both](bool gone) {
        accountPasswordUnkept = !gone;
        both(Kept{true, gone});
    });
    PutSecret(kKeyProxyPassWord, QString(), [both](bool gone) { both(Kept{true, gone}); });
}

void RZAppStausInfoMgr::StoreMacAddr()
{
    QString mac;
    GetMacAddr(mac);
    QSettings file(accountFileToWrite(), QSettings::IniFormat);
    file.setValue(kKeyAccountCode, scramble(mac));
}

QString RZAppStausInfoMgr::ReadMacAddr()
{
    QSettings file(accountFilePath(), QSettings::IniFormat);
    return unscramble(file.value(kKeyAccountCode).toString());
}

bool RZAppStausInfoMgr::StoreStatusInfo()
{
    QSettings file(PrivateFile(GetUserIniFolderPath() + "/" + kStatusFileName), QSettings::IniFormat);
    file.setValue(kKeyDefaultPath, defaultPath);
    file.setValue(kKeyFileViewType, fileViewType);
    file.setValue(kKeyShowFloatWidget, showFloatPane);
    return Flushed(file);
}

int RZAppStausInfoMgr::LoadStatusInfo()
{
    const QString path = GetUserIniFolderPath() + "/" + kStatusFileName;
    if (!QFile::exists(path)) {
        defaultPath.clear();
        fileViewType = 0;
        showFloatPane = true;
        return 1;
    }

    QSettings file(path, QSettings::IniFormat);
    defaultPath = textOrNone(file.value(kKeyDefaultPath, kMissingText));
    fileViewType = unsignedOrZero(file.value(kKeyFileViewType, 0));
    showFloatPane = showFloatFrom(file);
    return 1;
}

bool RZAppStausInfoMgr::RememberedShowFloatPane(bool& show)
{
    QSettings account(accountFilePath(), QSettings::IniFormat);
    const QString name = textOrNone(account.value(kKeyUserName, kMissingText));
    const QString uid = account.value(kKeyUserId).toString();
    QString machine;
    GetMacAddr(machine);
    // Only the account the login dialog offers, as it offers it.
    if (name.isEmpty() || !IsSafeUid(uid) || machine != ReadMacAddr())
        return false;
    const QString path = GetAppStorePath() + "/" + uid + "/" + kStatusFileName;
    if (!QFile::exists(path))
        return false;
    QSettings status(path, QSettings::IniFormat);
    show = showFloatFrom(status);
    return true;
}

QString RZAppStausInfoMgr::GetUserIniFolderPath()
{
    const QString dataFolder = GetAppStorePath();
    const QString uid = QString::fromStdString(RZGatewayLink::Uid());
    if (!IsSafeUid(uid))
        return dataFolder;
    const QString folder = dataFolder + "/" + uid;
    MakePrivateFolder(folder);
    return folder;
}
