/*
 * SetUpProcess gives the process a temporary home and data folders, points the service
 * configuration at a file that does not exist, creates the Qt application and installs an
 * in-memory credential store. It is meant to run once, before any reader. WriteInput writes the
 * fuzzer's bytes to a file and gives each file a new modification time.
 */
#include "FuzzSetup.h"

#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace rzfuzz {

void SetUpProcess(int* argc, char*** argv, AppKind kind)
{
    // Static, so the folder lasts as long as the process. The variables are set before the
    // application object is built.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    // No service.ini: the placeholders, which name no reachable host.
    qputenv("REZMO_SERVICE_CONFIG", (home.path() + "/none.ini").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    if (kind == GuiApp) {
        // The platform has to be chosen before QGuiApplication is constructed, because that is
        // when it loads its platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(*argc, *argv);
    } else {
        static QCoreApplication app(*argc, *argv);
    }
    // Passwords go to memory rather than to the system's secret store.
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
}


bool WriteInput(const QString& path, const char* data, size_t size)
{
    // The stamp rises by one second on every call, so no two inputs share a modification time.
    static qint64 stamp = 1000000000;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write returns false, but the file time is still set.
    const bool written = file.write(data, qint64(size)) == qint64(size);
    file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
    return written;
}

}  // namespace rzfuzz
