#pragma once
// What the user sees of the transfers: one row per queued upload and download, and the rows of
// finished transfers. Progress callbacks write from the workers' threads; the lists read copies.
// Each map has its own mutex and no operation ever holds two of them.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <map>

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

    // Goes up with every change of any map, so a list can skip a refresh when nothing changed.
    quint64 Revision() const { return revision.load(std::memory_order_acquire); }

private:
    CTaskDispModel() = default;
    CTaskDispModel(const CTaskDispModel&) = delete;
    CTaskDispModel& operator=(const CTaskDispModel&) = delete;

    bool Insert(TaskDispMap& map, QMutex& mutex, const QString& key, const QString& name, const QString& sizeText,
                EnumTaskType type, EnumTaskStatus status);
    bool UpdateProcess(TaskDispMap& map, QMutex& mutex, const QString& key, float progress, const QString& sizeText);
    bool UpdateStatus(TaskDispMap& map, QMutex& mutex, const QString& key, EnumTaskStatus status);
    bool Erase(TaskDispMap& map, QMutex& mutex, const QString& key);
    void Clear(TaskDispMap& map, QMutex& mutex);
    // Passes result through, counting a change when it is true.
    bool Changed(bool result);
    static void Copy(const TaskDispMap& map, QMutex& mutex, TaskDispMap& out);
    static size_t Count(const TaskDispMap& map, QMutex& mutex);
    bool MoveToSuc(TaskDispMap& from, QMutex& fromMutex, const QString& key);

    TaskDispMap upLoadItemMap;
    QMutex upLoadMutex;
    TaskDispMap downLoadItemMap;
    QMutex downLoadMutex;
    TaskDispMap sucItemMap;
    QMutex sucMutex;
    std::atomic<quint64> revision{0};
};
