#pragma once
// What the user sees of the transfers: one row per queued upload and download, and the rows of
// finished transfers. Progress callbacks write from the workers' threads; the lists read copies.
// Each map has its own mutex and no operation ever holds two of them.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

struct _TaskDispModelItem {
    QString name;      // local path of an upload, file name of a download
    QString sizeText;
    QString key;       // task key, equal to the map key
    float progress = 0;
    EnumTaskType type = TaskType_UpLoad;
    EnumTaskStatus status = TaskStatus_Waiting;
};

// Task keys compare as text ("10" before "9"), the order the lists show.
struct MapSort {
    bool operator()(const QString& a, const QString& b) const { return a < b; }
};

class CTaskDispModel {
public:
    typedef std::map<QString, _TaskDispModelItem, MapSort> TaskDispMap;

    static CTaskDispModel* Instance();

    bool InsertUploadItem(const QString& key, const QString& name, const QString& sizeText, EnumTaskType type,
                          EnumTaskStatus status);
    bool InsertDownLoadItem(const QString& key, const QString& name, const QString& sizeText, EnumTaskType type,
                            EnumTaskStatus status);
    bool UpdateUploadItemProcess(const QString& key, float progress, const QString& sizeText);
    bool UpdateDownLoadItemProcess(const QString& key, float progress, const QString& sizeText);
    bool UpdateUploadTaskStatus(const QString& key, EnumTaskStatus status);
    bool UpdateDownloadTaskStatus(const QString& key, EnumTaskStatus status);
    bool EraseUpLoadItem(const QString& key);
    bool EraseDownLoadItem(const QString& key);
    bool MoveUpLoadItemToSuc(const QString& key);
    bool MoveDownLoadItemToSuc(const QString& key);
    void ClearAllUpLoadTask();
    void ClearAllDownLoadTask();
    void GetUpLoadTaskDispMap(TaskDispMap& out);
    void GetDownLoadTaskDispMap(TaskDispMap& out);
    void GetSucTaskDispMap(TaskDispMap& out);
    // How many rows the map holds, without copying it.
    size_t UpLoadItemCount();
    size_t DownLoadItemCount();

    // Each goes up with every change of its map (a value stored again is no change), so a view
    // can skip a refresh, and stop its timer, when nothing changed.
    quint64 UpLoadRevision() const { return upLoadRevision.load(); }
    quint64 DownLoadRevision() const { return downLoadRevision.load(); }
    // Moves with every change of any map.
    quint64 Revision() const { return upLoadRevision.load() + downLoadRevision.load() + sucRevision.load(); }

    // `changed` is called after every change, on the thread that made it, after the revision
    // moved and with no map's mutex held. It must be short and must not call the model.
    int AddWatcher(std::function<void()> changed);
    // Once it returns, the watcher is not called any more, also not from another thread.
    void RemoveWatcher(int id);

private:
    CTaskDispModel() = default;
    CTaskDispModel(const CTaskDispModel&) = delete;
    CTaskDispModel& operator=(const CTaskDispModel&) = delete;

    // One active map with its lock and revision.
    struct Side {
        TaskDispMap& map;
        QMutex& mutex;
        std::atomic<quint64>& revision;
    };
    Side UpLoad() { return {upLoadItemMap, upLoadMutex, upLoadRevision}; }
    Side DownLoad() { return {downLoadItemMap, downLoadMutex, downLoadRevision}; }

    bool Insert(Side side, const QString& key, const QString& name, const QString& sizeText, EnumTaskType type,
                EnumTaskStatus status);
    bool UpdateProcess(Side side, const QString& key, float progress, const QString& sizeText);
    bool UpdateStatus(Side side, const QString& key, EnumTaskStatus status);
    bool Erase(Side side, const QString& key);
    void Clear(Side side);
    bool MoveToSuc(Side from, const QString& key);
    // Called once the change is made and its lock released: moves the revision, tells the watchers.
    void Changed(std::atomic<quint64>& mapRevision);
    static void Copy(const TaskDispMap& map, QMutex& mutex, TaskDispMap& out);
    static size_t Count(const TaskDispMap& map, QMutex& mutex);

    TaskDispMap upLoadItemMap;
    QMutex upLoadMutex;
    TaskDispMap downLoadItemMap;
    QMutex downLoadMutex;
    TaskDispMap sucItemMap;
    QMutex sucMutex;
    // Sequentially consistent: a view that stops its timer reads them after saying it sleeps.
    std::atomic<quint64> upLoadRevision{0};
    std::atomic<quint64> downLoadRevision{0};
    std::atomic<quint64> sucRevision{0};

    QMutex watchMutex;  // never held together with a map's mutex
    std::vector<std::pair<int, std::function<void()>>> watchers;
    int lastWatchId = 0;
};
