#pragma once
// A real Secret Service for a test: a private session bus (without service files, so nothing
// starts behind the test's back) and, once asked, an unlocked gnome-keyring-daemon with a new
// login keyring on it. DBUS_SESSION_BUS_ADDRESS points at the bus, so start it before the
// keychain is first used. Both are stopped with the fixture.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

class SecretService {
public:
    SecretService() = default;
    ~SecretService();
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

    // The tools are installed (dbus-daemon, dbus-send, gnome-keyring-daemon); else `missing` names one.
    static bool ToolsInstalled(QString* missing = nullptr);
    // The bus alone, the environment pointed at it; false when it did not come up.
    bool StartBus();
    // The keyring on the bus, unlocked; false when it did not claim its name in time.
    bool StartKeyring();
    // Whether the Secret Service's name has an owner on the bus.
    bool Reachable() const;
    QString BusAddress() const { return busAddress; }

    static constexpr int kStartTimeoutMs = 15000;

private:
    QTemporaryDir dir;
    QString busAddress;
    pid_t busPid = 0;
    QProcess keyring;
};
