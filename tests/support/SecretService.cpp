#include "SecretService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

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

void End(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(SecretService::kStartTimeoutMs))
        process.kill();
    process.waitForFinished(SecretService::kStartTimeoutMs);
}

}  // namespace

// The keyring is a client of the bus, so it goes first. Both have ended before the folder is
// removed: the bus unlinks its socket there as it exits, and a removal racing it fails and
// leaves the folder behind.
SecretService::~SecretService()
{
    End(keyring);
    End(bus);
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

    // Not forked off: the fixture waits for it to end.
    bus.start(Tool("dbus-daemon"), {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    // The address is written once it listens.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!bus.canReadLine() && bus.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    busAddress = QString::fromLatin1(bus.readLine().trimmed());
    if (busAddress.isEmpty())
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
