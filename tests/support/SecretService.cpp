#include "SecretService.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

const char kSecretsName[] = "org.freedesktop.secrets";
const char* const kTools[] = {"dbus-daemon", "dbus-send", "gnome-keyring-daemon"};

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

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

}  // namespace

SecretService::~SecretService()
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

bool SecretService::ToolsInstalled(QString* missing)
{
    for (const char* tool : kTools)
        if (Tool(tool).isEmpty()) {
            if (missing)
                *missing = QString::fromLatin1(tool);
            return false;
        }
    return true;
}

bool SecretService::StartBus()
{
    if (!dir.isValid())
        return false;
    QFile config(dir.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QString::fromLatin1(kBusConfig).arg(dir.path()).toUtf8());
    config.close();

    QProcess bus;
    bus.start(Tool("dbus-daemon"), {"--config-file=" + config.fileName(), "--fork", "--print-address=1", "--print-pid=1"});
    if (!bus.waitForFinished(kStartTimeoutMs))
        return false;
    const QList<QByteArray> lines = bus.readAllStandardOutput().trimmed().split('\n');
    if (lines.size() != 2)
        return false;
    busAddress = QString::fromLatin1(lines[0].trimmed());
    busPid = pid_t(lines[1].trimmed().toLongLong());
    if (busAddress.isEmpty() || busPid <= 0)
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    return true;
}

bool SecretService::StartKeyring()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    const QString runtime = dir.filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_DATA_HOME", dir.filePath("data"));  // a new login keyring on every run
    keyring.setProcessEnvironment(env);
    keyring.start(Tool("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
    if (!keyring.waitForStarted(kStartTimeoutMs))
        return false;
    keyring.write("\n");  // the empty password of a new login keyring
    keyring.closeWriteChannel();
    return QTest::qWaitFor([this] { return Reachable(); }, kStartTimeoutMs);
}

bool SecretService::Reachable() const
{
    if (busAddress.isEmpty())
        return false;
    QProcess ask;
    ask.start(Tool("dbus-send"),
              {"--bus=" + busAddress, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", QString("string:") + kSecretsName});
    return ask.waitForFinished(kStartTimeoutMs) && ask.readAllStandardOutput().contains("boolean true");
}
