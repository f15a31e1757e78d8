/*
 * Holds the rows the transfer lists show in three ordered maps, for uploads, downloads and
 * finished transfers, each guarded by its own mutex. Each public call only picks a map and its
 * mutex and hands them to a private helper that does the work. A finished transfer's row leaves
 * its queue map and goes into the finished map. Every change that takes effect raises the revision
 * through Changed, so a list that copies a map can tell whether anything moved since its last
 * copy.
 */
#include "CTaskDispModel.h"

#include <QMutexLocker>

CTaskDispModel* CTaskDispModel::Instance()
{
    // A function-local static is built once, on the first call, and C++11 makes that first
    // construction thread-safe.
    static CTaskDispModel instance;
    return &instance;
}

bool CTaskDispModel::Changed(bool result)
{
    // Only a change that took effect counts, so a missed lookup or a refused insert leaves
    // Revision as it was.
    if (result)
        revision.fetch_add(1, std::memory_order_acq_rel);
    return result;
}

bool CTaskDispModel::Insert(TaskDispMap& map, QMutex& mutex, const QString& key, const QString& name,
                            const QString& sizeText, EnumTaskType type, EnumTaskStatus status)
{
    _TaskDispModelItem item;
    item.name = name;
    item.sizeText = sizeText;
    item.key = key;
    item.type = type;
    item.status = status;
    QMutexLocker lock(&mutex);
    // emplace never overwrites: when the key is there already, the old row stays, false comes back
    // and the revision does not move.
    return Changed(map.emplace(key, std::move(item)).second);
}

bool CTaskDispModel::UpdateProcess(TaskDispMap& map, QMutex& mutex, const QString& key, float progress,
                                   const QString& sizeText)
{
    QMutexLocker lock(&mutex);
    const auto it = map.find(key);
    if (it == map.end())
        return false;
    it->second.progress = progress;
    // An empty sizeText keeps the earlier text, so a caller can report progress alone.
    if (!sizeText.isEmpty() && it->second.sizeText != sizeText)
        it->second.sizeText = sizeText;
    // The revision goes up even when the progress written equals the old value.
    return Changed(true);
}

bool CTaskDispModel::UpdateStatus(TaskDispMap& map, QMutex& mutex, const QString& key, EnumTaskStatus status)
{
    QMutexLocker lock(&mutex);
    const auto it = map.find(key);
    if (it == map.end())
        return false;
    it->second.status = status;
    return Changed(true);
}

bool CTaskDispModel::Erase(TaskDispMap& map, QMutex& mutex, const QString& key)
{
    QMutexLocker lock(&mutex);
    return Changed(map.erase(key) > 0);
}

void CTaskDispModel::Clear(TaskDispMap& map, QMutex& mutex)
{
    QMutexLocker lock(&mutex);
    // Checked before clearing, since afterwards the map is always empty; clearing an empty map
    // counts no change.
    Changed(!map.empty());
    map.clear();
}

void CTaskDispModel::Copy(const TaskDispMap& map, QMutex& mutex, TaskDispMap& out)
{
    QMutexLocker lock(&mutex);
    // The whole map is copied under the lock, so the caller reads its copy without holding the
    // mutex.
    out = map;
}

size_t CTaskDispModel::Count(const TaskDispMap& map, QMutex& mutex)
{
    QMutexLocker lock(&mutex);
    return map.size();
}

bool CTaskDispModel::MoveToSuc(TaskDispMap& from, QMutex& fromMutex, const QString& key)
{
    _TaskDispModelItem item;
    {
        QMutexLocker lock(&fromMutex);
        const auto it = from.find(key);
        if (it == from.end())
            return false;
        // The row is copied out before erase, which invalidates the iterator.
        item = it->second;
        from.erase(it);
    }
    // The source lock is released first, so no two of the model's mutexes are ever held together.
    QMutexLocker lock(&sucMutex);
    // When the finished map already has this key, its row stays and this one is dropped, yet the
    // row is gone from its queue map and true is returned.
    sucItemMap.emplace(key, item);
    return Changed(true);
}

bool CTaskDispModel::InsertUploadItem(const QString& key, const QString& name, const QString& sizeText,
                                      EnumTaskType type, EnumTaskStatus status)
{
    return Insert(upLoadItemMap, upLoadMutex, key, name, sizeText, type, status);
}

bool CTaskDispModel::InsertDownLoadItem(const QString& key, const QString& name, const QString& sizeText,
                                        EnumTaskType type, EnumTaskStatus status)
{
    return Insert(downLoadItemMap, downLoadMutex, key, name, sizeText, type, status);
}

bool CTaskDispModel::UpdateUploadItemProcess(const QString& key, float progress, const QString& sizeText)
{
    return UpdateProcess(upLoadItemMap, upLoadMutex, key, progress, sizeText);
}

bool CTaskDispModel::UpdateDownLoadItemProcess(const QString& key, float progress, const QString& sizeText)
{
    return UpdateProcess(downLoadItemMap, downLoadMutex, key, progress, sizeText);
}

bool CTaskDispModel::UpdateUploadTaskStatus(const QString& key, EnumTaskStatus status)
{
    return UpdateStatus(upLoadItemMap, upLoadMutex, key, status);
}

bool CTaskDispModel::UpdateDownloadTaskStatus(const QString& key, EnumTaskStatus status)
{
    return UpdateStatus(downLoadItemMap, downLoadMutex, key, status);
}

bool CTaskDispModel::EraseUpLoadItem(const QString& key)
{
    return Erase(upLoadItemMap, upLoadMutex, key);
}

bool CTaskDispModel::EraseDownLoadItem(const QString& key)
{
    return Erase(downLoadItemMap, downLoadMutex, key);
}

bool CTaskDispModel::MoveUpLoadItemToSuc(const QString& key)
{
    return MoveToSuc(upLoadItemMap, upLoadMutex, key);
}

bool CTaskDispModel::MoveDownLoadItemToSuc(const QString& key)
{
    return MoveToSuc(downLoadItemMap, downLoadMutex, key);
}

void CTaskDispModel::ClearAllUpLoadTask()
{
    Clear(upLoadItemMap, upLoadMutex);
}

void CTaskDispModel::ClearAllDownLoadTask()
{
    Clear(downLoadItemMap, downLoadMutex);
}

void CTaskDispModel::GetUpLoadTaskDispMap(TaskDispMap& out)
{
    Copy(upLoadItemMap, upLoadMutex, out);
}

void CTaskDispModel::GetDownLoadTaskDispMap(TaskDispMap& out)
{
    Copy(downLoadItemMap, downLoadMutex, out);
}

void CTaskDispModel::GetSucTaskDispMap(TaskDispMap& out)
{
    Copy(sucItemMap, sucMutex, out);
}

size_t CTaskDispModel::UpLoadItemCount()
{
    return Count(upLoadItemMap, upLoadMutex);
}

size_t CTaskDispModel::DownLoadItemCount()
{
    return Count(downLoadItemMap, downLoadMutex);
}
