/*
 * A single shared model holds three row maps (uploads, downloads and finished transfers), each
 * behind its own mutex and with an atomic revision that moves on every real change. Each public
 * upload or download method binds the matching map, mutex and revision into a Side and passes it
 * to one private routine, so both lists follow the same rules. Each routine changes its map under
 * that map's mutex, releases it, and then calls Changed, which moves the revision and calls every
 * watcher. Readers take a whole copy or just the size under the map's mutex.
 */
#include "CTaskDispModel.h"

#include <QMutexLocker>

// A function-local static is built on the first call, and that construction is thread-safe in
// C++11, so every caller shares one model.
CTaskDispModel* CTaskDispModel::Instance()
{
    static CTaskDispModel instance;
    return &instance;
}

// The revision moves before any watcher runs, so a watcher that reads a revision already sees the
// new value. Because watchMutex is held for the whole loop, a slow watcher holds up the changes
// other threads make to any map.
void CTaskDispModel::Changed(std::atomic<quint64>& mapRevision)
{
    mapRevision.fetch_add(1);
    // Held while calling, so a watcher that is being removed is never called after it went.
    QMutexLocker lock(&watchMutex);
    for (const auto& watcher : watchers)
        watcher.second();
}

// Ids start at 1 and only count up, so removing an old id never removes a later watcher.
int CTaskDispModel::AddWatcher(std::function<void()> changed)
{
    QMutexLocker lock(&watchMutex);
    watchers.emplace_back(++lastWatchId, std::move(changed));
    return lastWatchId;
}

// An unknown id is ignored, and only the first match is removed.
void CTaskDispModel::RemoveWatcher(int id)
{
    QMutexLocker lock(&watchMutex);
    for (auto it = watchers.begin(); it != watchers.end(); ++it) {
        if (it->first == id) {
            watchers.erase(it);
            return;
        }
    }
}

// On a duplicate key the existing row stays as it was: emplace fails, false is returned, and
// neither the revision nor the watchers are touched.
bool CTaskDispModel::Insert(Side side, const QString& key, const QString& name, const QString& sizeText,
                            EnumTaskType type, EnumTaskStatus status)
{
    _TaskDispModelItem item;
    item.name = name;
    item.sizeText = sizeText;
    item.key = key;
    item.type = type;
    item.status = status;
    {
        QMutexLocker lock(&side.mutex);
        if (!side.map.emplace(key, std::move(item)).second)
            return false;
    }
    Changed(side.revision);
    return true;
}

// Returns false only for an unknown key. Progress is always stored, but it counts as a change only
// if it differs, and an empty sizeText keeps the old text. For example, sending 0.5 again with
// empty text returns true and moves no revision.
bool CTaskDispModel::UpdateProcess(Side side, const QString& key, float progress, const QString& sizeText)
{
    bool changed = false;
    {
        QMutexLocker lock(&side.mutex);
        const auto it = side.map.find(key);
        if (it == side.map.end())
            return false;
        _TaskDispModelItem& item = it->second;
        changed = item.progress != progress;
        item.progress = progress;
        if (!sizeText.isEmpty() && item.sizeText != sizeText) {
            item.sizeText = sizeText;
            changed = true;
        }
    }
    if (changed)
        Changed(side.revision);
    return true;
}

bool CTaskDispModel::UpdateStatus(Side side, const QString& key, EnumTaskStatus status)
{
    {
        QMutexLocker lock(&side.mutex);
        const auto it = side.map.find(key);
        if (it == side.map.end())
            return false;
        // Storing the same status again is no change, so no revision moves and no watchers run.
        if (it->second.status == status)
            return true;
        it->second.status = status;
    }
    Changed(side.revision);
    return true;
}

bool CTaskDispModel::Erase(Side side, const QString& key)
{
    {
        QMutexLocker lock(&side.mutex);
        if (side.map.erase(key) == 0)
            return false;
    }
    Changed(side.revision);
    return true;
}

void CTaskDispModel::Clear(Side side)
{
    {
        QMutexLocker lock(&side.mutex);
        // Clearing a map that is already empty is no change either.
        if (side.map.empty())
            return;
        side.map.clear();
    }
    Changed(side.revision);
}

// The map and its mutex are passed separately so the same helper also serves sucItemMap, which has
// no Side.
void CTaskDispModel::Copy(const TaskDispMap& map, QMutex& mutex, TaskDispMap& out)
{
    QMutexLocker lock(&mutex);
    out = map;
}

size_t CTaskDispModel::Count(const TaskDispMap& map, QMutex& mutex)
{
    QMutexLocker lock(&mutex);
    return map.size();
}

// Between the two locks the row is in neither map. If the finished map already holds this key,
// emplace keeps the old row and drops the moved one, and sucRevision stays put. The call still
// returns true, because the source map changed.
bool CTaskDispModel::MoveToSuc(Side from, const QString& key)
{
    _TaskDispModelItem item;
    {
        QMutexLocker lock(&from.mutex);
        const auto it = from.map.find(key);
        if (it == from.map.end())
            return false;
        item = it->second;
        from.map.erase(it);
    }
    // The source lock is released first, so no two of the model's mutexes are ever held together.
    bool added = false;
    {
        QMutexLocker lock(&sucMutex);
        added = sucItemMap.emplace(key, item).second;
    }
    // The finished map has no Side, so its revision is moved here directly, and Changed then calls
    // the watchers once for the whole move.
    if (added)
        sucRevision.fetch_add(1);
    Changed(from.revision);
    return true;
}

bool CTaskDispModel::InsertUploadItem(const QString& key, const QString& name, const QString& sizeText,
                                      EnumTaskType type, EnumTaskStatus status)
{
    return Insert(UpLoad(), key, name, sizeText, type, status);
}

bool CTaskDispModel::InsertDownLoadItem(const QString& key, const QString& name, const QString& sizeText,
                                        EnumTaskType type, EnumTaskStatus status)
{
    return Insert(DownLoad(), key, name, sizeText, type, status);
}

bool CTaskDispModel::UpdateUploadItemProcess(const QString& key, float progress, const QString& sizeText)
{
    return UpdateProcess(UpLoad(), key, progress, sizeText);
}

bool CTaskDispModel::UpdateDownLoadItemProcess(const QString& key, float progress, const QString& sizeText)
{
    return UpdateProcess(DownLoad(), key, progress, sizeText);
}

bool CTaskDispModel::UpdateUploadTaskStatus(const QString& key, EnumTaskStatus status)
{
    return UpdateStatus(UpLoad(), key, status);
}

bool CTaskDispModel::UpdateDownloadTaskStatus(const QString& key, EnumTaskStatus status)
{
    return UpdateStatus(DownLoad(), key, status);
}

bool CTaskDispModel::EraseUpLoadItem(const QString& key)
{
    return Erase(UpLoad(), key);
}

bool CTaskDispModel::EraseDownLoadItem(const QString& key)
{
    return Erase(DownLoad(), key);
}

bool CTaskDispModel::MoveUpLoadItemToSuc(const QString& key)
{
    return MoveToSuc(UpLoad(), key);
}

bool CTaskDispModel::MoveDownLoadItemToSuc(const QString& key)
{
    return MoveToSuc(DownLoad(), key);
}

void CTaskDispModel::ClearAllUpLoadTask()
{
    Clear(UpLoad());
}

void CTaskDispModel::ClearAllDownLoadTask()
{
    Clear(DownLoad());
}

// This copies every row under the lock, so the cost grows with the list; the counts below avoid
// the copy.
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
