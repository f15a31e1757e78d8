#pragma once
// Plain value records that carry the service's data between the API client, the disk model,
// the settings store and the views. No behaviour, no locks: copies are cheap (implicit sharing).
#include <QMetaType>
#include <QString>
#include <vector>

// Folder levels below the root that the listing walks and the path index holds: generous for
// real disks, and a bound on what a service that keeps handing out sub-folders can make us hold.
constexpr int kMaxFolderDepth = 256;

// The id of the disk's root folder: the parent of every top-level entry and no record's own id.
inline constexpr char kRootDirId[] = "0";

struct _FileInfo {
    QString name;      // entry name; the local path in an upload action
    QString sha1Copy;  // set by the upload worker only
    QString sha1;      // empty for folders
    QString ltime;     // decimal Unix seconds
    QString id;
    QString pid;       // "0" is the root
    bool isDir = false;
    QString length;    // decimal bytes; empty for folders
    QString reserved;
    QString vuid;      // owner uid of a public hot file
    QString shareUrl;
};
typedef _FileInfo FileInfo;
Q_DECLARE_METATYPE(FileInfo)

struct HotFileInfo {
    QString name;
    QString size;
    QString type;
    QString ctime;
    QString vuid;
    QString count;
    QString id;
};

struct HotFileCateInfo {
    QString id;
    QString pid;  // "0" for a top-level category
    QString name;
    std::vector<QString> children;  // child category ids in the server's order
};

struct RacycleFileInfo {
    QString id;
    QString name;
    QString dirId;
    QString size;  // empty for a folder
    QString reserved;
    QString dtime;
    QString ctime;
};

struct ProxyInfo {
    QString addr;
    QString port;
    QString userName;
    QString password;
    int type = 0;  // EnumProxyType
};

enum EnumProxyType {
    ProxyType_None = 0,
    ProxyType_Http = 1,
};

struct BrixoInfo {
    QString screen_name;
    QString profile_image_url;
};

// What a storage download hands to its progress callback.
struct DownLoadFileData {
    QString name;
    QString tempPath;
    QString taskKey;
};

enum EnumTaskType {
    TaskType_UpLoad = 0,
    TaskType_DownLoad = 1,
    TaskType_Move = 3,
};

enum EnumTaskStatus {
    TaskStatus_Waiting = 0,
    TaskStatus_Taken = 1,
    TaskStatus_UpLoadFailed = 4,
    TaskStatus_DownLoadFailed = 5,
};

enum EnumAccountType {
    AccountType_Brixo = 0,
    AccountType_Rezmo = 1,
};

enum ViewShowType {
    ViewShow_HotFiles = 0,
    ViewShow_Rows = 1,
    ViewShow_Icons = 2,
    ViewShow_Recycle = 3,
};

enum MessageIconType {
    MessageIcon_Ask = 0,
    MessageIcon_Notice = 1,
};

// Registers the records that travel through queued connections; call once before threads start.
void RegisterRecordMetaTypes();
