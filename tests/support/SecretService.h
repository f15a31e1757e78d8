#pragma once
// A real Secret Service for a test: a private session bus (without service files, so nothing
// starts behind the test's back) and, once asked, an unlocked gnome-keyring-daemon with a new
// login keyring on it. DBUS_SESSION_BUS_ADDRESS points at the bus, so start it before the
// keychain is first used. Both are stopped with the fixture, before its folder is removed.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
    // The folder that holds the bus's socket and the keyring's files; removed with the fixture.
    QString Folder() const { return dir.path(); }

    static constexpr int kStartTimeoutMs = 15000;

private:
    QTemporaryDir dir;  // first, so it is removed last
    QString busAddress;
    QProcess bus;
    QProcess keyring;
};
