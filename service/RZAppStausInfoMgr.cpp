#include "RZAppStausInfoMgr.h"

#include "RZCredentialStoreKeychain.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"

#include <QDir>
#include <QFile>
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

// The store's password, or the scrambled one an earlier installation left in the file. An
// unreachable store yields nothing: no password is taken from anywhere but the store then.
QString readPassword(RZCredentialStore& store, QSettings& file, const char* key)
{
    QString secret;
    switch (store.Read(QLatin1String(key), secret)) {
    case RZCredentialStore::ReadResult::Found:
        return secret;
    case RZCredentialStore::ReadResult::NotFound:
        return file.contains(key) ? unscramble(file.value(key).toString()) : QString();
    case RZCredentialStore::ReadResult::Unavailable:
        break;
    }
    return QString();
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
}

RZAppStausInfoMgr::~RZAppStausInfoMgr() = default;

void RZAppStausInfoMgr::SetCredentialStore(std::unique_ptr<RZCredentialStore> store)
{
    credentials = std::move(store);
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
}

void RZAppStausInfoMgr::GetProxyInfo(ProxyInfo& out)
{
    QMutexLocker lock(&mutexSettings);
    out = proxy;
}

void RZAppStausInfoMgr::SetShowFloatPane(bool show) { showFloatPane = show; }

bool RZAppStausInfoMgr::IsShowFloatPane() { return showFloatPane; }

void RZAppStausInfoMgr::StoreUserInfo()
{
    QString user, pass;
    ProxyInfo proxyNow;
    int typeNow;
    {
        QMutexLocker lock(&mutexSettings);
        user = userName;
        pass = password;
        proxyNow = proxy;
        typeNow = accountType;
    }

    QSettings file(accountFilePath(), QSettings::IniFormat);
    file.setValue(kKeyUserName, user);
    file.setValue(kKeyAccountType, typeNow);
    file.setValue(kKeyProxyAddr, proxyNow.addr);
    file.setValue(kKeyProxyPort, proxyNow.port);
    file.setValue(kKeyProxyUserName, proxyNow.userName);
    file.setValue(kKeyProxyType, proxyNow.type);

    // Passwords go to the store only; a scrambled one from an earlier installation leaves the
    // file even when the store is out of reach, since scrambling is no protection.
    credentials->Write(QLatin1String(kKeyPassWord), pass);
    credentials->Write(QLatin1String(kKeyProxyPassWord), proxyNow.password);
    file.remove(kKeyPassWord);
    file.remove(kKeyProxyPassWord);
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
    // The store may take a while: read it before taking the lock the pool threads wait on.
    const QString pass = readPassword(*credentials, file, kKeyPassWord);
    ProxyInfo loaded;
    loaded.addr = file.value(kKeyProxyAddr, kMissingText).toString();
    loaded.port = file.value(kKeyProxyPort, kMissingText).toString();
    loaded.userName = file.value(kKeyProxyUserName, kMissingText).toString();
    loaded.password = readPassword(*credentials, file, kKeyProxyPassWord);
    loaded.type = unsignedOrZero(file.value(kKeyProxyType, 0));

    QMutexLocker lock(&mutexSettings);
    userName = textOrNone(file.value(kKeyUserName, kMissingText));
    password = pass;
    accountType = unsignedOrZero(file.value(kKeyAccountType, 0));
    proxy = loaded;
    return true;
}

void RZAppStausInfoMgr::DeleteUserInfoFile()
{
    const QString path = accountFilePath();
    if (QFile::exists(path))
        QFile::remove(path);
    credentials->Remove(QLatin1String(kKeyPassWord));
    credentials->Remove(QLatin1String(kKeyProxyPassWord));
}

void RZAppStausInfoMgr::StoreMacAddr()
{
    QString mac;
    GetMacAddr(mac);
    QSettings file(accountFilePath(), QSettings::IniFormat);
    file.setValue(kKeyAccountCode, scramble(mac));
}

QString RZAppStausInfoMgr::ReadMacAddr()
{
    QSettings file(accountFilePath(), QSettings::IniFormat);
    return unscramble(file.value(kKeyAccountCode).toString());
}

void RZAppStausInfoMgr::StoreStatusInfo()
{
    QSettings file(GetUserIniFolderPath() + "/" + kStatusFileName, QSettings::IniFormat);
    file.setValue(kKeyDefaultPath, defaultPath);
    file.setValue(kKeyFileViewType, fileViewType);
    file.setValue(kKeyShowFloatWidget, showFloatPane);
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
    if (!file.contains(kKeyShowFloatWidget)) {
        showFloatPane = true;
    } else {
        const QString text = file.value(kKeyShowFloatWidget).toString();
        showFloatPane = text == QLatin1String("true") || text == QLatin1String("0");
    }
    return 1;
}

QString RZAppStausInfoMgr::GetUserIniFolderPath()
{
    const QString dataFolder = GetAppStorePath();
    const QString uid = QString::fromStdString(RZHttpMgr::InitInstance()->GetUID());
    if (!IsSafeUid(uid))
        return dataFolder;
    const QString folder = dataFolder + "/" + uid;
    QDir().mkpath(folder);
    return folder;
}
