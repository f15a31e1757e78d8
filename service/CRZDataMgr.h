#pragma once
// The client-side copy of the user's remote disk (records by id and by server path, the child
// lists of every folder in the server's order) and the other server lists the browser shows.
// The GUI thread and the transfer workers share the disk maps: mutexFiles guards the two record
// maps, mutexDirs the child lists; only a load going in holds both, mutexFiles first.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CRZDataMgr {
public:
    typedef std::map<QString, _FileInfo> FileMap;
    typedef std::map<QString, std::vector<QString>> DirMap;

    static CRZDataMgr* InitInstance();

    // How the last LoadServerFileMap ended, for the views to tell the user.
    enum LoadOutcome { LoadComplete, LoadDeeperNotListed, LoadFailed };

    // Loading and clearing the disk. The walk renews an expired token once and sends again the
    // listings that met it. Each load hands its own outcome to its caller (outcome, when given)
    // and leaves it as the last one when it ends: two loads at once never read each other's.
    int LoadServerFileMap(LoadOutcome* outcome = nullptr);
    LoadOutcome LastLoadOutcome() const { return lastLoad; }
    void ClearAllMapData();
    // Loads the whole disk into fresh maps and puts them in place of the held ones only when
    // every listing succeeded; otherwise the held disk stays as it was. 1 on success, else 0.
    int ReloadServerFileMap(LoadOutcome* outcome = nullptr);
    // ReloadServerFileMap in two halves, for a window that waits on the walk off the GUI
    // thread: FetchServerDisk fills the call's own maps and changes nothing held, so the views
    // keep reading the disk as it was; PutServerDisk then puts a complete fetch in its place
    // (1) or leaves it as it was (0), and tells LastLoadOutcome.
    // A load's answer never undoes a change applied after its walk began: a complete fetch
    // whose walk a change came after is taken again once, within the same fetch, and whatever
    // goes in has the changes applied since its walk began applied again. LoadServerFileMap
    // does the same on its own thread.
    struct FetchedDisk {
        FileMap byId;
        FileMap byPath;
        DirMap dirs;
        LoadOutcome outcome = LoadFailed;
        // Where the model's changes stood as the walk began; while it lives, the changes made
        // since are kept for it.
        std::shared_ptr<const quint64> start;
    };
    static void FetchServerDisk(FetchedDisk& out);
    bool ChangedSince(const FetchedDisk& fetched);
    int PutServerDisk(FetchedDisk& fetched);

    // Reading the disk.
    bool GetFileInfo(QString id, _FileInfo& out);
    bool GetDirFiles(const QString& dirId, std::vector<QString>& out);
    // The records of a folder's children in the folder's order, under one lock; children
    // without a record are left out. False when the folder has no child list.
    bool GetDirRecords(const QString& dirId, std::vector<_FileInfo>& out);
    void GetServerDirsTree(std::map<QString, _FileInfo>& out);
    // Every folder record in ascending id order, appended to out: the tree builds take them
    // without a map of their own.
    void GetFolderRecords(std::vector<_FileInfo>& out);
    bool GetIDFromPath(const QString& path, QString& id);
    bool GetFileInfoFromServerPath(const QString& path, _FileInfo& out);
    QString GetDirPath(const QString& id);
    QString GetFileServerPath(_FileInfo& info);

    // Changing the disk, after the matching server request succeeded. AddFileInfo appends the
    // id to the parent's list even when the list holds it; AddFileInfoOnce, which every change
    // the service made goes through, does not, so that a load which landed meanwhile leaves
    // the item listed once. A move lists an item in its new parent once too.
    int AddFileInfo(const QString& id, const QString& pid, const _FileInfo& info);
    int AddFileInfoOnce(const QString& id, const QString& pid, const _FileInfo& info);
    int ReNameFile(const QString& id, const QString& newName);
    int MoveFileInfo(const QString& id, const QString& oldPid, const QString& newPid, const _FileInfo& info);
    int EraseFileInfo(const QString& id, const QString& pid);
    // After the service moved `old`: `moved` is the same item with its new parent and the id
    // the answer gave it (a new id re-keys the item and its sub-tree).
    void MoveRecord(const _FileInfo& old, const _FileInfo& moved);
    // Whether folder dirId is ancestorId or lies below it.
    bool IsFolderInside(const QString& dirId, const QString& ancestorId);
    // Every record below a folder, parents before their children.
    void GetSubtreeRecords(const QString& dirId, std::vector<_FileInfo>& out);

    // The server lists the views show: fetched on any thread into the caller's own copies
    // (nothing held is touched, so a call the window waits for runs them off the GUI thread),
    // then put in place of the held ones on the GUI thread. A failed fetch still hands back
    // what it read (nothing, mostly), which the views then show. Each Fetch returns 1 when
    // its request succeeded, else 0.
    struct RecycleList {
        std::map<QString, RacycleFileInfo> files;
        std::vector<QString> ids;
    };
    struct HotFilePage {
        std::map<QString, HotFileInfo> files;
        std::vector<QString> ids;
        int total = 0;  // files of the category, when the answer told
    };
    typedef std::map<QString, HotFileCateInfo> HotCategoryMap;
    static int FetchRecycleList(int pageNo, int pageSize, RecycleList& out);
    static int FetchHotFilePage(int pageNo, int pageSize, const QString& cid, HotFilePage& out);
    static int FetchHotCategories(HotCategoryMap& out);
    void SetRecycleList(RecycleList list);
    void SetHotFilePage(HotFilePage page);
    void SetHotCategories(HotCategoryMap categories);

    // Hot files and categories (GUI thread only). The FromServer calls fetch and put in place
    // on the calling thread.
    int GetHotFileListWithCateFromServer(int pageNo, int pageSize, QString cid, int& total);
    int GetHotFileCateListFromServer();
    bool GetHotFileInfo(const QString& id, HotFileInfo& out);
    void GetHotFileList(std::map<QString, HotFileInfo>& out);
    void GetHotFileListVec(std::vector<QString>& out);

    // Recycle bin (GUI thread only).
    int GetRecycelFileInfoListFromServer(int pageNo, int pageSize);
    bool GetRacycleFileInfo(const QString& id, RacycleFileInfo& out);
    void GetRecycelFileList(std::map<QString, RacycleFileInfo>& out);
    void GetRecycelFileVList(std::vector<QString>& out);
    void DelRacyleFileInfo(const QString& id);

    // Navigation stack and current folder (GUI thread only).
    void InsertDirIDtoStack(const QString& id, QString from);
    QString GetNextDirFromStack(QString& id);
    void CleadDirIDStack();
    QString GetCurrentDirID();
    void SetCurrentDirID(const QString& id);
    QString GetLastSelUpLoadDir();
    void SetLastSelUpLoadDir(const QString& dir);
    QString GetLastSelDownLoadDir();
    void SetLastSelDownLoadDir(const QString& dir);

private:
    CRZDataMgr() = default;
    ~CRZDataMgr() = default;
    CRZDataMgr(const CRZDataMgr&) = delete;
    CRZDataMgr& operator=(const CRZDataMgr&) = delete;

    // Path index maintenance. TranseServerFileMap inserts the paths of byId into byPath (the
    // first record under a path wins); the caller holds mutexFiles when the maps are members.
    static void TranseServerFileMap(const FileMap& byId, FileMap& byPath);
    // The whole disk from the service into the given maps (an expired token renews and walks
    // once more); returns the listing's result and its outcome in outcome.
    static int WalkServerDisk(FileMap& byId, DirMap& dirs, LoadOutcome& outcome);
    void FreshFileInfoMapForPath();

    // A change of the disk maps as the journal keeps it, numbered in the order applied.
    struct Change {
        enum Kind { Add, Rename, Move, Erase };
        Kind kind = Add;
        quint64 number = 0;
        QString id;
        QString pid;     // the parent; a move's old one
        QString newPid;  // a move's new parent
        _FileInfo info;  // an add's or a move's record; a rename's new name
    };
    struct DiskMaps {
        FileMap& byId;
        FileMap& byPath;
        DirMap& dirs;
    };
    // The walk into the fetch's own maps, its start marked first, with the path index when
    // indexed; taken again once when a change came after it began. A failed retake leaves the
    // first take, which still has the changes since it began applied as it goes in.
    static void WalkFetch(FetchedDisk& out, bool indexed);
    static void FetchUnchanged(FetchedDisk& out, bool indexed);
    // The journal (CRZDataMgrJournal.cpp). Note is called under mutexFiles, as the change
    // begins, so that a load going in under both locks sees every change it missed.
    void Note(Change change);
    std::shared_ptr<const quint64> OpenLoad();
    void CloseLoad(quint64 start);
    std::vector<Change> ChangesSince(quint64 start);
    // Applies the changes since the fetch's walk began to maps, each item listed once; the
    // caller holds both disk mutexes. False when there were none.
    bool ApplyChangesSince(const FetchedDisk& fetched, DiskMaps maps);

    FileMap fileById;
    FileMap fileByPath;
    DirMap childrenOfDir;
    std::map<QString, HotFileInfo> hotFiles;

public:
    // Read directly by the tool bar and the category widgets on the GUI thread.
    std::map<QString, HotFileCateInfo> hotCategories;

private:
    std::vector<QString> hotFileIds;
    std::map<QString, RacycleFileInfo> recycleFiles;
    std::vector<QString> recycleIds;
    std::vector<QString> dirIdStack;
    QMutex mutexFiles;
    QMutex mutexDirs;
    // The changes applied while some load is open, each kept while a load that began before
    // it is still open. Its mutex is taken last, after the disk's.
    QMutex mutexJournal;
    quint64 changesMade = 0;
    std::multiset<quint64> openLoads;
    std::deque<Change> journal;
    std::atomic<LoadOutcome> lastLoad{LoadComplete};
    QString currentDirId;
    QString lastSelUpLoadDir;
    QString lastSelDownLoadDir;
};
