#include "RZServiceConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <optional>

namespace {
const char kConfigEnv[] = "REZMO_SERVICE_CONFIG";
const char kConfigFileName[] = "service.ini";

QMutex& currentMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<RZServiceConfig>& currentConfig()
{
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

RZServiceConfig RZServiceConfig::FromFile(const QString& path)
{
    RZServiceConfig c = Placeholders();
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Service"));
    auto text = [&ini](const char* key, QString& target) {
        target = ini.value(QLatin1String(key), target).toString();
    };
    text("ApiHost", c.apiHost);
    text("BrixoProxyHost", c.brixoProxyHost);
    text("AppKey", c.appKey);
    text("AppSecret", c.appSecret);
    text("BrixoAppKey", c.brixoAppKey);
    text("WebSiteHost", c.webSiteHost);
    text("SignUpHost", c.signUpHost);
    text("RecoveryHost", c.recoveryHost);
    text("CaFile", c.caFile);
    for (const QString& entry : ini.value(QStringLiteral("ConnectTo")).toStringList()) {
        if (!entry.trimmed().isEmpty())
            c.connectTo.append(entry.trimmed());
    }
    c.trace = ini.value(QStringLiteral("Trace"), false).toBool();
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

QString RZServiceConfig::DefaultFilePath()
{
    const QString fromEnv = qEnvironmentVariable(kConfigEnv);
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!QCoreApplication::instance())
        return QString();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kConfigFileName));
}

RZServiceConfig RZServiceConfig::Load()
{
    const QString path = DefaultFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Placeholders();
    return FromFile(path);
}

RZServiceConfig RZServiceConfig::Current()
{
    QMutexLocker lock(&currentMutex());
    if (!currentConfig())
        currentConfig() = Load();
    return *currentConfig();
}

void RZServiceConfig::SetCurrent(const RZServiceConfig& config)
{
    QMutexLocker lock(&currentMutex());
    currentConfig() = config;
}
