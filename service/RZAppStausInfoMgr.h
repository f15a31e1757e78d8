#pragma once
// Settings and account facts shared by the whole client, kept in "AutoAccount.Ini" (account,
// proxy, machine code) and the signed-in user's "AppStatus.ini" (download folder, view type,
// badge). Passwords live only in the credential store.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <map>
#include <memory>

class QSettings;
class RZCredentialStore;

class RZAppStausInfoMgr {
public:
    enum EnumFileViewType { FileView_Rows = 0, FileView_Icons = 1 };

    static RZAppStausInfoMgr* InitInstance();

    void SetUserSpaceInfo(qint64 used, qint64 total);
    void GetUserSpaceInfo(qint64& used, qint64& total);
    void SetUserInfo(QString& user, QString& password);
    void GetUserInfo(QString& user, QString& password);
    void SetAccountType(EnumAccountType type);
    EnumAccountType GetAccountType();
    void SetDefaultPath(const QString& path);
    void GetDefaultPath(QString& out);
    void SetProxyInfo(const ProxyInfo& info);
    void GetProxyInfo(ProxyInfo& out);
    void SetShowFloatPane(bool show);
    bool IsShowFloatPane();

    // The store operations return false when the file or the credential store could not be
    // written; the caller tells the user.
    bool StoreUserInfo();
    // The account part only: name, type and the remembered password.
    bool StoreAccountInfo();
    // A login the user chose not to remember: the file keeps no name, the store no password.
    bool ForgetAccountInfo();
    // The proxy part only: address, port, user, type and the proxy password.
    bool StoreProxyInfo();
    bool LoadUserInfo();
    bool HasUserInfoFile();
    void DeleteUserInfoFile();
    void StoreMacAddr();
    QString ReadMacAddr();
    bool StoreStatusInfo();
    int LoadStatusInfo();
    QString GetUserIniFolderPath();

    // The program uses the platform keychain; tests swap in an in-memory store.
    void SetCredentialStore(std::unique_ptr<RZCredentialStore> store);

private:
    RZAppStausInfoMgr();
    ~RZAppStausInfoMgr();

    QString ReadSecret(QSettings& file, const char* key, bool worthAsking);
    bool PutSecret(const char* key, const QString& secret);

    qint64 usedSpace = 0;
    qint64 totalSpace = 0;
    QString defaultPath;
    QString userName;
    QString password;
    ProxyInfo proxy;
    bool showFloatPane = true;
    int fileViewType = 0;
    int accountType = AccountType_Brixo;
    QMutex mutexSettings;

    std::unique_ptr<RZCredentialStore> credentials;
    // What the credential store is known to hold per entry ("" = nothing), so that a write that
    // would change nothing makes no call: each call may wait on the desktop's keyring.
    std::map<QString, QString> knownSecrets;
};
