#pragma once
// Settings and account facts shared by the whole client, kept in "AutoAccount.Ini" (account,
// proxy, machine code) and the signed-in user's "AppStatus.ini" (download folder, view type,
// badge). Passwords live only in the credential store. The network gateway reads the proxy and
// the account through RZGatewaySettings, as which the store hands itself over (RZGatewayLink).
#include "RZGatewayLink.h"
#include "RZRecords.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QObject;
class QSettings;
class RZCredentialStore;

class RZAppStausInfoMgr : public RZGatewaySettings {
public:
    enum EnumFileViewType { FileView_Rows = 0, FileView_Icons = 1 };

    static RZAppStausInfoMgr* InitInstance();

    void SetUserSpaceInfo(qint64 used, qint64 total);
    void GetUserSpaceInfo(qint64& used, qint64& total);
    void SetUserInfo(QString& user, QString& password);
    void GetUserInfo(QString& user, QString& password) override;
    void SetAccountType(EnumAccountType type);
    EnumAccountType GetAccountType() override;
    void SetDefaultPath(const QString& path);
    void GetDefaultPath(QString& out);
    void SetProxyInfo(const ProxyInfo& info);
    void GetProxyInfo(ProxyInfo& out) override;
    void SetShowFloatPane(bool show);
    bool IsShowFloatPane();

    // What a store operation tells its caller: whether its INI keys were written, and whether
    // the credential store now holds the passwords as asked (a removal that failed leaves one).
    struct Kept {
        bool files = true;
        bool secrets = true;
        // Everything was kept.
        operator bool() const { return files && secrets; }
    };
    using Done = std::function<void(Kept kept)>;

    // The store operations write their INI keys at once; the passwords go to the credential
    // store, whose answer may wait on the keyring's unlock prompt. `done` learns the outcome on
    // the GUI thread: at once when no store call is needed, else when the store answers; never
    // after `receiver` has gone (no receiver: always).
    void StoreUserInfo(QObject* receiver = nullptr, Done done = {});
    // The account part only: name, type and the remembered password.
    void StoreAccountInfo(QObject* receiver = nullptr, Done done = {});
    // A login the user chose not to remember: the file keeps no name, the store no password.
    void ForgetAccountInfo(QObject* receiver = nullptr, Done done = {});
    // The proxy part only: address, port, user, type and the proxy password.
    void StoreProxyInfo(QObject* receiver = nullptr, Done done = {});
    // Reads the account file into memory at once; the two passwords follow when the credential
    // store answers (SecretsPending meanwhile). Returns whether the file exists.
    bool LoadUserInfo();
    bool HasUserInfoFile();
    void DeleteUserInfoFile(QObject* receiver = nullptr, Done done = {});
    // Whether a password that LoadUserInfo asked the store for has not come back yet: whoever
    // would use it waits, so that nothing goes out with a password merely not answered yet.
    bool SecretsPending() const { return pendingReads > 0; }
    // Runs `then` once no password read is outstanding: at once, or when the last one answers;
    // never after `receiver` has gone.
    void WhenSecretsRead(QObject* receiver, std::function<void()> then);
    void StoreMacAddr();
    QString ReadMacAddr();
    bool StoreStatusInfo();
    int LoadStatusInfo();
    // Whether the account the login dialog remembers shows the badge, from its own status file;
    // false when there is no such account or file.
    bool RememberedShowFloatPane(bool& show);
    QString GetUserIniFolderPath();

    // The program uses the platform keychain; tests swap in an in-memory store.
    void SetCredentialStore(std::unique_ptr<RZCredentialStore> store);

private:
    RZAppStausInfoMgr();
    ~RZAppStausInfoMgr();

    // Puts the entry's password into memory through `assign`, which runs under mutexSettings.
    void ReadSecret(const char* key, bool worthAsking, const QString& legacy,
                    std::function<void(const QString&)> assign);
    void ReadAnswered();
    void PutSecret(const char* key, const QString& secret, std::function<void(bool ok)> done);
    // Whether the store is known to hold no account password, by memory or by the file.
    bool AccountStoreHoldsNone(const QSettings& file) const;
    void MarkAccountStoreHoldsNone();

    qint64 usedSpace = 0;
    qint64 totalSpace = 0;
    QString defaultPath;
    QString userName;
    QString password;
    ProxyInfo proxy;
    bool showFloatPane = true;
    int fileViewType = 0;
    int accountType = kFirstAccountType;
    QMutex mutexSettings;

    std::unique_ptr<RZCredentialStore> credentials;
    // Per entry, the number of the latest read whose answer may still be put into memory; a
    // setter or a newer read moves it on, so a late answer never overwrites a newer value.
    std::map<QString, int> readGeneration;
    int pendingReads = 0;
    std::vector<std::function<void()>> readWaiters;
    // The last attempt to keep the account password failed: the store may hold an older one,
    // which is not offered as remembered again in this process.
    bool accountPasswordUnkept = false;
    // What the credential store is known to hold per entry ("" = nothing), so that a write that
    // would change nothing makes no call: each call may wait on the desktop's keyring.
    std::map<QString, QString> knownSecrets;
    // Entries the store could not be asked for at the last read: memory holds "" for them, which
    // says nothing of what the store keeps.
    std::set<QString> unreadSecrets;
    // Proxy saves so far, so that only the latest one's answer marks the store as holding none.
    int proxyWrites = 0;
    // The same for the account password.
    int accountWrites = 0;
};
