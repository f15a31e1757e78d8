/*
 * Builds the process-wide service configuration. SearchPath lists candidate files, Load picks the
 * first one that exists, and FromFile validates its [Service] values, starting from the
 * placeholders so that every missing or malformed value keeps its placeholder and adds a problem.
 * Current loads once under a mutex and hands out copies. SetCurrent may replace the configuration
 * at any time, and if it runs before the first Current, no file is ever read or reported.
 */
#include "RZServiceConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <cstdio>
#include <optional>

namespace {
// When this variable is set and non-empty, the file it names is the only candidate (SearchPath,
// Load).
const char kConfigEnv[] = "REZMO_SERVICE_CONFIG";
const char kConfigFileName[] = "service.ini";
// Below an XDG configuration folder.
const char kXdgConfigFile[] = "rezmo/service.ini";
const char kXdgConfigHomeEnv[] = "XDG_CONFIG_HOME";
const char kXdgConfigDirsEnv[] = "XDG_CONFIG_DIRS";
// Appended directly to QDir::homePath(), which is why it starts with a slash.
const char kXdgConfigHomeDefault[] = "/.config";  // below the home folder
const char kXdgConfigDirsDefault[] = "/etc/xdg";
const char kGroup[] = "Service";
// A value quoted in a problem is cut here: the file may hold anything.
constexpr int kQuotedMax = 60;
constexpr int kAppKeyDigits = 10;
constexpr int kAppSecretChars = 32;

// Function-local statics are built on first call, so they are ready before any caller uses them;
// the mutex guards every read and write of currentConfig.
QMutex& currentMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<RZServiceConfig>& currentConfig()
{
    // Empty until Current loads it or SetCurrent fills it.
    static std::optional<RZServiceConfig> config;
    return config;
}
}  // namespace

RZServiceConfig RZServiceConfig::Placeholders()
{
    RZServiceConfig c;
    c.apiHost = QStringLiteral("api.rezmo.invalid");
    c.brixoProxyHost = QStringLiteral("brixo.rezmo.invalid");
    c.appKey = QStringLiteral("0000000000");
    c.appSecret = QStringLiteral("00000000000000000000000000000000");
    c.brixoAppKey = QStringLiteral("0000000000");
    c.webSiteHost = QStringLiteral("www.rezmo.invalid");
    c.signUpHost = QStringLiteral("www.rezmo.invalid");
    c.recoveryHost = QStringLiteral("www.rezmo.invalid");
    return c;
}

namespace {

// Example: a 70-character value shows its first 60 characters followed by ...". Control characters
// become '?' so a quoted value cannot break the report line.
QString Quoted(const QString& value)
{
    QString shown = value.left(kQuotedMax);
    for (QChar& ch : shown)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char('?');
    return QLatin1Char('"') + shown + (value.size() > kQuotedMax ? QStringLiteral("...\"") : QStringLiteral("\""));
}

// A host name (an absolute one ends in a dot) or address, with a port or without, and nothing
// else of a URL: the requests put it between their scheme and their path.
bool IsHostAddress(const QString& text)
{
    static const QRegularExpression kHostName(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    static const QRegularExpression kUrlOnly(QStringLiteral("[/?#@\\\\\\s]"));
    // These characters are rejected before parsing because QUrl would read them as a path, query,
    // fragment or user info and still find a host.
    if (text.isEmpty() || text.contains(kUrlOnly))
        return false;
    // The trailing slash ends the authority, so anything after a colon must be a port that
    // StrictMode accepts. A bare ":80" parses with an empty host and is refused.
    const QUrl url(QStringLiteral("http://") + text + QLatin1Char('/'), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // FullyEncoded yields the ASCII (punycode) form of an international name, which is what
    // kHostName checks. The port is not part of host(), so "api.example:8443" checks only
    // "api.example".
    const QString host = url.host(QUrl::FullyEncoded);
    // The reserved top-level name that the placeholders use never resolves.
    if (host.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive) ||
        host.endsWith(QLatin1String(".invalid."), Qt::CaseInsensitive))
        return false;
    // QUrl gives an IPv6 host without its brackets, so a colon can only mean IPv6. Dotted IPv4
    // addresses pass through the name pattern, whose labels are 1 to 63 characters with hyphens
    // only inside.
    return host.contains(QLatin1Char(':')) || kHostName.match(host).hasMatch();  // IPv6 or a name
}

bool IsDigits(const QString& text, int count)
{
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    // The length is compared in UTF-16 units, and the pattern then admits only ASCII digits.
    return text.size() == count && kDigits.match(text).hasMatch();
}

// Lower case only: the characters themselves are the signature's key, so "AB" is not "ab".
bool IsLowerHex(const QString& text, int count)
{
    static const QRegularExpression kHex(QStringLiteral("^[0-9a-f]+$"));
    return text.size() == count && kHex.match(text).hasMatch();
}

// Why the file cannot be read as a configuration at all, in English and in the client's
// language; empty when it can. Its size is taken from the opened file, before anything is read.
struct Unreadable {
    QString english;
    QString local;
};

// The checks run in order, and the first failure is the only one reported. The size limit is
// checked before QSettings reads anything.
Unreadable WhyUnreadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {QStringLiteral("not found"), QStringLiteral("未找到")};
    if (!info.isFile())
        return {QStringLiteral("not a file"), QStringLiteral("不是文件")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot be read (%1)").arg(file.errorString()), QStringLiteral("无法读取")};
    if (file.size() == 0)
        return {QStringLiteral("empty"), QStringLiteral("为空")};
    if (file.size() > RZServiceConfig::kMaxFileBytes)
        return {QStringLiteral("too large (over 1 MiB)"), QStringLiteral("过大 (超过 1 MiB)")};
    return {};
}

// Example: "service configuration /etc/xdg/rezmo/service.ini: AppKey is missing; AppSecret is not
// 32 lower-case hexadecimal characters". With no file, the path is left out.
QString Told(const QString& file, const QString& where, const QStringList& problems)
{
    return (file.isEmpty() ? where : where + QLatin1Char(' ') + file) + QStringLiteral(": ") +
           problems.join(QStringLiteral("; "));
}

}  // namespace

// Both lists grow together so an English problem and its translation share an index.
void RZServiceConfig::AddProblem(const QString& english, const QString& local)
{
    problems << english;
    localProblems << local;
}

QString RZServiceConfig::Report() const { return Told(file, QStringLiteral("service configuration"), problems); }

QString RZServiceConfig::LocalReport() const { return Told(file, QStringLiteral("服务配置"), localProblems); }

RZServiceConfig RZServiceConfig::FromFile(const QString& path)
{
    RZServiceConfig c = Placeholders();
    c.file = path;
    // found records only that the path exists, so a file that exists but cannot be read still
    // counts as found, with a problem.
    c.found = QFileInfo::exists(path);
    const Unreadable unreadable = WhyUnreadable(path);
    if (!unreadable.english.isEmpty()) {
        c.AddProblem(unreadable.english, unreadable.local);
        return c;
    }
    QSettings ini(path, QSettings::IniFormat);
    // An unparsable file sets a FormatError status. The early returns leave only that one problem
    // and all placeholders.
    if (ini.status() != QSettings::NoError) {
        c.AddProblem(QStringLiteral("not an INI file"), QStringLiteral("不是 INI 文件"));
        return c;
    }
    if (!ini.childGroups().contains(QLatin1String(kGroup))) {
        c.AddProblem(QStringLiteral("no [%1] section").arg(QLatin1String(kGroup)),
                     QStringLiteral("没有 [%1] 节").arg(QLatin1String(kGroup)));
        return c;
    }
    ini.beginGroup(QLatin1String(kGroup));
    struct Form {
        bool (*valid)(const QString&);
        const char* english;
        const char* local;
    };
    // A deployment value: kept when it is there and has its form, told otherwise.
    auto required = [&ini, &c](const char* key, QString& target, const Form& form, bool secret = false) {
        const QString name = QLatin1String(key);
        if (!ini.contains(name)) {
            c.AddProblem(QStringLiteral("%1 is missing").arg(name), QStringLiteral("缺少 %1").arg(name));
            return;
        }
        const QString value = ini.value(name).toString().trimmed();
        if (!form.valid(value)) {
            // The secret itself never goes to a terminal or a log.
            const QString shown = secret ? QString() : QLatin1Char(' ') + Quoted(value);
            c.AddProblem(QStringLiteral("%1%2 is not %3").arg(name, shown, QLatin1String(form.english)),
                         QStringLiteral("%1 的值%2不是%3")
                             .arg(name, secret ? QString() : shown + QLatin1Char(' '), QString::fromUtf8(form.local)));
            return;
        }
        target = value;
    };
    const Form host{IsHostAddress, "a host name or address", "主机名或地址"};
    // The lambdas capture nothing (the constants are namespace-scope constexpr), so they convert
    // to the plain function pointer Form holds.
    const Form key{[](const QString& v) { return IsDigits(v, kAppKeyDigits); }, "10 decimal digits",
                   "10 位十进制数字"};
    const Form secret{[](const QString& v) { return IsLowerHex(v, kAppSecretChars); },
                      "32 lower-case hexadecimal characters", "32 位小写十六进制字符"};
    required("ApiHost", c.apiHost, host);
    required("BrixoProxyHost", c.brixoProxyHost, host);
    required("AppKey", c.appKey, key);
    required("AppSecret", c.appSecret, secret, true);
    required("BrixoAppKey", c.brixoAppKey, key);
    required("WebSiteHost", c.webSiteHost, host);
    required("SignUpHost", c.signUpHost, host);
    required("RecoveryHost", c.recoveryHost, host);
    // The current value is the default, so an absent key keeps it. CaFile is neither trimmed nor
    // validated here.
    auto text = [&ini](const char* key, QString& target) {
        target = ini.value(QLatin1String(key), target).toString();
    };
    text("CaFile", c.caFile);
    // An INI value with commas reads as a list and a single entry as a one-element list. Blank
    // entries are dropped and the rest are trimmed.
    for (const QString& entry : ini.value(QStringLiteral("ConnectTo")).toStringList()) {
        if (!entry.trimmed().isEmpty())
            c.connectTo.append(entry.trimmed());
    }
    c.trace = ini.value(QStringLiteral("Trace"), false).toBool();
    // A non-numeric, zero or negative value is ignored and the default stays.
    auto seconds = [&ini](const char* key, int& target) {
        bool ok = false;
        const int value = ini.value(QLatin1String(key)).toInt(&ok);
        if (ok && value > 0)
            target = value;
    };
    seconds("TransferTimeout", c.transferTimeout);
    seconds("ConnectTimeout", c.connectTimeout);
    seconds("StallTimeout", c.stallTimeout);
    seconds("GuiRequestTimeout", c.guiRequestTimeout);
    // A relative trust store is taken beside the configuration file, not the working folder.
    if (!c.caFile.isEmpty() && QFileInfo(c.caFile).isRelative())
        c.caFile = QFileInfo(path).absoluteDir().filePath(c.caFile);
    return c;
}

QStringList RZServiceConfig::SearchPath()
{
    const QString named = qEnvironmentVariable(kConfigEnv);
    if (!named.isEmpty())
        return {named};
    QStringList files;
    // applicationDirPath needs an application object, so without one the program's folder is
    // skipped.
    if (QCoreApplication::instance())
        files << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kConfigFileName));
    // As the XDG base directory rules read them: unset, empty or relative means the default.
    QString configHome = qEnvironmentVariable(kXdgConfigHomeEnv);
    // An empty string is not absolute, so unset, empty and relative all fall back to the default.
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QLatin1String(kXdgConfigHomeDefault);
    files << QDir(configHome).filePath(QLatin1String(kXdgConfigFile));
    QStringList configDirs;
    // Empty and relative entries are dropped, and /etc/xdg is used only when none remain.
    for (const QString& dir : qEnvironmentVariable(kXdgConfigDirsEnv).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            configDirs << dir;
    if (configDirs.isEmpty())
        configDirs << QLatin1String(kXdgConfigDirsDefault);
    for (const QString& dir : configDirs)
        files << QDir(dir).filePath(QLatin1String(kXdgConfigFile));
    return files;
}

RZServiceConfig RZServiceConfig::Load()
{
    const QStringList files = SearchPath();
    // A file named by the variable is the only one: missing, it is an error, not a fallback.
    if (!qEnvironmentVariableIsEmpty(kConfigEnv))
        return FromFile(files.first());
    for (const QString& path : files)
        if (QFileInfo::exists(path))
            return FromFile(path);
    // No file was found: file stays empty and found stays false, and the report lists every path
    // tried.
    RZServiceConfig c = Placeholders();
    c.AddProblem(QStringLiteral("not found; looked for %1").arg(files.join(QStringLiteral(", "))),
                 QStringLiteral("未找到; 查找过 %1").arg(files.join(QStringLiteral(", "))));
    return c;
}

RZServiceConfig RZServiceConfig::Current()
{
    QMutexLocker lock(&currentMutex());
    // Problems go to standard error only on this first load; later calls return the stored copy
    // silently.
    if (!currentConfig()) {
        currentConfig() = Load();
        if (!currentConfig()->IsUsable())
            std::fprintf(stderr, "rezmo: %s\n", qUtf8Printable(currentConfig()->Report()));
    }
    return *currentConfig();
}

void RZServiceConfig::SetCurrent(const RZServiceConfig& config)
{
    QMutexLocker lock(&currentMutex());
    // Nothing is reported here, even for a configuration with problems.
    currentConfig() = config;
}
