#pragma once
// The stand-in's state: accounts and tokens, each user's disk (folders, files, recycle bin,
// quota, share links), hot files, upload keys and download tickets. Not locked itself: the
// server holds one mutex around every call.
#include "DevServer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rzdev {

struct Account {
    std::string account, password, uid, screenName;
    std::vector<AccountKind> kinds;
    bool allows(AccountKind kind) const;
};

struct StoredFile {
    FileState st;
    std::string blob;  // path of the bytes in the data folder
};

struct BinEntry {
    RecycleState st;
    std::vector<FolderState> folders;  // the entry itself (when a folder) and its sub-tree
    std::vector<StoredFile> files;
};

struct UserDisk {
    std::map<std::string, FolderState> folders;
    std::map<std::string, StoredFile> files;
    std::map<std::string, std::vector<std::string>> children;             // dir -> ids in order
    std::map<std::string, std::map<std::string, std::string>> names;      // dir -> name -> id
    std::map<std::string, std::vector<std::string>> loops;                // dir -> extra folders
    std::vector<BinEntry> bin;
    std::vector<std::pair<std::string, std::string>> emailShares;
    uint64_t total = DevServer::DefaultQuota;
    uint64_t used = 0;
};

struct HotCategory { std::string id, pid, name; };
struct HotFile { std::string id, cid, vuid, name, type; uint64_t size = 0; int64_t ctime = 0; int count = 0; };

struct UploadKey {
    std::string uid, fileName, policy;
    bool stored = false;
    std::string blob, sha1;
    uint64_t length = 0;
};

struct DownloadTicket { std::string blob; uint64_t length = 0; };

// One entry of a folder listing as the service sends it.
struct ListedEntry { bool isDir; FolderState folder; FileState file; };

class Store {
public:
    explicit Store(std::string blobDir) : blobDir_(std::move(blobDir)) {}

    // Accounts and tokens
    std::string addAccount(Account account);
    const Account* findAccount(const std::string& account) const;
    bool hasUid(const std::string& uid) const { return disks_.count(uid) > 0; }
    std::string issueToken(const std::string& uid);
    std::string uidOfToken(const std::string& token) const;  // "" when unknown or expired
    void expireTokens(const std::string& uid);
    void setQuota(const std::string& uid, uint64_t total);
    const Account* accountOfUid(const std::string& uid) const;

    // Disk; every operation returns 0 or an error code of errc
    int createFolder(const std::string& uid, const std::string& parentId, const std::string& name,
                     std::string& newId, int64_t ltime = 0);
    int addFileBlob(const std::string& uid, const std::string& dirId, std::string name,
                    const std::string& blob, const std::string& sha1, uint64_t length,
                    bool renameWhenTaken, StoredFile& out, int64_t ltime = 0);
    int renameFolder(const std::string& uid, const std::string& id, const std::string& name);
    int renameFile(const std::string& uid, const std::string& id, const std::string& name);
    int moveFolder(const std::string& uid, const std::string& id, const std::string& name, const std::string& to);
    int moveFile(const std::string& uid, const std::string& id, const std::string& name, const std::string& to);
    int deleteFolder(const std::string& uid, const std::string& id);
    int deleteFile(const std::string& uid, const std::string& id);
    int list(const std::string& uid, const std::string& dirId, std::vector<ListedEntry>& out) const;
    bool addLoop(const std::string& uid, const std::string& dirId, const std::string& ancestorId);
    // Gives a file or folder a fresh id, everything that names it included; returns the id.
    std::string renumber(const std::string& uid, const std::string& id);

    // How moves behave, for tests of a client's own checks and of answers with new ids.
    struct MoveRules {
        bool newId = false;       // a moved item gets a fresh id, which the answer carries
        bool intoItself = false;  // a folder may be moved into itself or below it
    } moveRules;

    // Recycle bin
    const std::vector<BinEntry>* bin(const std::string& uid) const;
    void truncateBin(const std::string& uid);
    int purge(const std::string& uid, const std::string& id, bool isDir);
    int restore(const std::string& uid, const std::string& id, bool isDir);

    // Sharing and hot files
    int shareLink(const std::string& uid, const std::string& fid, const std::string& baseUrl, std::string& url);
    int emailShare(const std::string& uid, const std::string& fid, const std::string& address);
    std::string addHotCategory(const std::string& pid, const std::string& name);
    std::string addHotFile(const std::string& cid, const std::string& ownerUid, const std::string& name,
                           const std::string& blob, const std::string& sha1, uint64_t length, int downloads);
    std::vector<HotCategory> hotCategories(const std::string& pid) const;
    std::vector<HotFile> hotFiles(const std::string& cid) const;  // cid and its sub-categories
    int saveHotFile(const std::string& uid, const std::string& fid, StoredFile& out);

    // Transfers
    std::string newUploadKey(const std::string& uid, const std::string& fileName, std::string& policy);
    UploadKey* uploadKey(const std::string& key);
    void dropUploadKey(const std::string& key) { uploadKeys_.erase(key); }
    int downloadTicket(const std::string& uid, const std::string& fid, bool anonymous, std::string& ticket);
    const DownloadTicket* ticket(const std::string& ticket) const;

    const UserDisk* disk(const std::string& uid) const;
    const StoredFile* anyFile(const std::string& fid) const;
    std::string newBlobPath();
    std::string nextId() { return std::to_string(++lastId_); }

private:
    UserDisk* diskOf(const std::string& uid);
    bool nameTaken(const UserDisk& disk, const std::string& dirId, const std::string& name) const;
    bool dirExists(const UserDisk& disk, const std::string& dirId) const;
    void link(UserDisk& disk, const std::string& dirId, const std::string& name, const std::string& id);
    void unlink(UserDisk& disk, const std::string& dirId, const std::string& name, const std::string& id);
    bool isInside(const UserDisk& disk, const std::string& id, const std::string& ancestor) const;
    void collectSubtree(UserDisk& disk, const std::string& dirId, BinEntry& entry);

    std::string blobDir_;
    uint64_t lastId_ = 100000;
    uint64_t lastBlob_ = 0;
    std::map<std::string, Account> accounts_;  // by account name
    std::map<std::string, std::string> tokens_;  // token -> uid
    std::map<std::string, UserDisk> disks_;      // by uid
    std::vector<HotCategory> categories_;
    std::vector<HotFile> hotFiles_;
    std::map<std::string, UploadKey> uploadKeys_;
    std::map<std::string, DownloadTicket> tickets_;
};

// Weighted length of a microblog text: each CJK ideograph (U+4E00-U+9FA5) counts two.
int weightedLength(const std::string& utf8);
bool validName(const std::string& name);

}  // namespace rzdev
