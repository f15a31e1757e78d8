#pragma once
// Settings and account facts shared by the whole client, kept in "AutoAccount.Ini" (account,
// proxy, machine code) and the signed-in user's "AppStatus.ini" (download folder, view type,
// badge). Passwords live only in the credential store.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <memory>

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

    void StoreUserInfo();
    bool LoadUserInfo();
    void DeleteUserInfoFile();
    void StoreMacAddr();
    QString ReadMacAddr();
    void StoreStatusInfo();
    int LoadStatusInfo();
    QString GetUserIniFolderPath();

    // The program uses the platform keychain; tests swap in an in-memory store.
    void SetCredentialStore(std::unique_ptr<RZCredentialStore> store);

private:
    RZAppStausInfoMgr();
    ~RZAppStausInfoMgr();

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
};
