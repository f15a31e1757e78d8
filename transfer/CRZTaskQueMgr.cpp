/*
 * Keeps the transfer queue: a download list, which also holds move tasks, and an upload list, both
 * under one mutex with indexes beside them. placeById finds each task's list and position, and
 * counting hashes answer folder, upload and download membership without a scan. Insertions go
 * through InsertBefore and removals through Unindex, which keep the indexes in step. Workers take
 * tasks with the GetFirstAllow calls and report back through SetTaskDueStatus or MoveTaskToBack.
 * The wake handler runs outside the lock when work may have become available. Failed folder
 * creations are revived for retried files and dropped once nothing goes into them.
 */
#include "CRZTaskQueMgr.h"

#include "CRZDataMgr.h"
#include "CTaskDispModel.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void CountUp(QHash<QString, int>& counts, const QString& key)
{
    ++counts[key];
}

void CountDown(QHash<QString, int>& counts, const QString& key)
{
    const auto it = counts.find(key);
    // A key is erased when its count reaches zero, so contains() on these hashes means at least
    // one task still holds it.
    if (it != counts.end() && --it.value() <= 0)
        counts.erase(it);
}

bool IsUploadOfFile(const RZQueuedTask& task)
{
    return task.Type() == TaskType_UpLoad;
}

bool IsDownloadOfFile(const RZQueuedTask& task)
{
    return task.Type() == TaskType_DownLoad;
}

// Whether a task's destination path is the folder at serverPath or lies below it.
bool GoesInto(const QString& path, const QString& serverPath)
{
    // The character after the prefix must be '/': "/a/b" and "/a/b/c" are inside "/a/b", but
    // "/a/bc" is not.
    return path.startsWith(serverPath)
        && (path.size() == serverPath.size() || path.at(serverPath.size()) == QLatin1Char('/'));
}

qint64 NowMs()
{
    using namespace std::chrono;
    // Steady clock, so times compared with notBeforeMs do not jump with wall-clock changes.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CRZTaskQueMgr* CRZTaskQueMgr::InitInstance()
{
    // Function-local static: built on the first call, and the language makes that initialisation
    // thread-safe.
    static CRZTaskQueMgr instance;
    return &instance;
}

bool CRZTaskQueMgr::IsPassedOver(EnumTaskStatus status)
{
    // Tasks in these states are skipped by the take calls and do not count as waiting.
    return status == TaskStatus_Taken || status == TaskStatus_UpLoadFailed || status == TaskStatus_DownLoadFailed;
}

int CRZTaskQueMgr::RequeuePauseMs(int requeues)
{
    int pause = kRequeuePauseMs;
    // Doubles for each requeue beyond the first, up to the cap: requeues 0 or 1 give
    // kRequeuePauseMs, the third gives four times it unless kMaxRequeuePauseMs is lower.
    for (int n = 1; n < requeues && pause < kMaxRequeuePauseMs; ++n)
        pause *= 2;
    return std::min(pause, kMaxRequeuePauseMs);
}

// Puts a task back as new: waiting, with no pause, and its folder-refusal and token-renewal counts
// forgotten; every caller holds the mutex.
void CRZTaskQueMgr::Rearm(RZQueuedTask& task)
{
    task.status = TaskStatus_Waiting;
    task.requeues = 0;
    task.notBeforeMs = 0;
    refusalsById.remove(task.id);
    renewalsById.remove(task.id);
}

void CRZTaskQueMgr::SetWakeHandler(std::function<void()> handler)
{
    QMutexLocker lock(&mutex);
    wakeHandler = std::move(handler);
}

void CRZTaskQueMgr::Wake()
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&mutex);
        // Copied under the lock and run outside it, so the handler may call back into the queue
        // without the mutex held.
        handler = wakeHandler;
    }
    if (handler)
        handler();
}

bool CRZTaskQueMgr::HasWaitingTask()
{
    QMutexLocker lock(&mutex);
    // Taken and failed tasks are skipped; a waiting task still inside its pause counts as waiting.
    for (const TaskList* list : {&downLoadTaskList, &upLoadTaskList})
        for (const RZQueuedTask& task : *list)
            if (!IsPassedOver(task.status))
                return true;
    return false;
}

QString CRZTaskQueMgr::CreatedFolderPath(const _ActionInfo& action)
{
    // Server path "/docs" and local path "/home/u/photos" give "/docs/photos"; without a server
    // path, the data model's path for the pid is the parent.
    QString parent = action.serverPath;
    if (parent.isEmpty() && !action.file.pid.isEmpty())
        parent = CRZDataMgr::InitInstance()->GetDirPath(action.file.pid);
    return parent + QLatin1Char('/') + action.path.mid(action.path.lastIndexOf(QLatin1Char('/')) + 1);
}

void CRZTaskQueMgr::Append(TaskList& list, RZQueuedTask&& task, const QString& folderPath)
{
    InsertBefore(list, list.end(), std::move(task), folderPath);
}

void CRZTaskQueMgr::InsertBefore(TaskList& list, TaskList::iterator before, RZQueuedTask&& task,
                                 const QString& folderPath)
{
    // placeById stores this iterator; the later splice and erase calls rely on it staying valid
    // while other elements change.
    const TaskList::iterator at = list.insert(before, std::move(task));
    const RZQueuedTask& queued = *at;
    placeById.insert(queued.id, Place{&list, at});
    // Only folder creations pass a path; each one adds to pendingFolders under it.
    if (!folderPath.isEmpty()) {
        CountUp(pendingFolders, folderPath);
        folderPathById.insert(queued.id, folderPath);
    }
    // File uploads are counted by local file name and downloads by file id; move tasks are counted
    // in neither.
    if (IsUploadOfFile(queued))
        CountUp(uploadingPaths, queued.FileName());
    else if (IsDownloadOfFile(queued))
        CountUp(downloadingIds, queued.FileId());
}

void CRZTaskQueMgr::Unindex(const RZQueuedTask& task)
{
    placeById.remove(task.id);
    refusalsById.remove(task.id);
    renewalsById.remove(task.id);
    const auto folder = folderPathById.constFind(task.id);
    if (folder != folderPathById.constEnd()) {
        CountDown(pendingFolders, folder.value());
        folderPathById.erase(folder);
    }
    if (IsUploadOfFile(task))
        CountDown(uploadingPaths, task.FileName());
    else if (IsDownloadOfFile(task))
        CountDown(downloadingIds, task.FileId());
}

void CRZTaskQueMgr::EraseAt(Place place)
{
    // By value: Unindex drops the index entry that a caller's reference would point into.
    Unindex(*place.it);
    place.list->erase(place.it);
}

void CRZTaskQueMgr::AddTaskToDuelingListLast(const _ActionInfo& action)
{
    AddTaskToDuelingListLast(_ActionInfo(action));
}

void CRZTaskQueMgr::AddTaskToDuelingListLast(_ActionInfo&& action)
{
    // Worked out before the queue is locked: the data model has a lock of its own.
    const bool createsFolder = action.type == TaskType_UpLoad && action.isFolder;
    const QString folderPath = createsFolder ? CreatedFolderPath(action) : QString();
    QMutexLocker lock(&mutex);
    // Ids come from a counter read and bumped under the lock, so each queued task gets its own.
    const int id = nextTaskId++;
    const EnumTaskType type = action.type;
    // The row exists before the task can be taken, so no worker reports to a missing row.
    if (type == TaskType_DownLoad)
        CTaskDispModel::Instance()->InsertDownLoadItem(TaskKey(id), action.path, action.file.length, TaskType_DownLoad,
                                                       TaskStatus_Waiting);
    else if (type == TaskType_UpLoad && !action.isFolder)
        CTaskDispModel::Instance()->InsertUploadItem(TaskKey(id), action.path, action.file.length, TaskType_UpLoad,
                                                     TaskStatus_Waiting);
    // Every type other than upload, moves included, goes to the download list.
    RZQueuedTask task(id, std::move(action));
    if (type == TaskType_UpLoad)
        Append(upLoadTaskList, std::move(task), folderPath);
    else
        Append(downLoadTaskList, std::move(task));
    // Unlocked before Wake, which takes the mutex again to read the handler.
    lock.unlock();
    Wake();
}

bool CRZTaskQueMgr::TakeFirstAllowed(TaskList& list, _TaskInfo& out)
{
    const qint64 now = NowMs();
    for (RZQueuedTask& task : list) {
        // Walks in list order past taken, failed and still-paused tasks; the first other one is
        // marked Taken, so no second worker gets it.
        if (IsPassedOver(task.status) || task.notBeforeMs > now)
            continue;
        task.status = TaskStatus_Taken;
        // out receives the task's info while the element stays in the list.
        out = task.Task();
        return true;
    }
    return false;
}

bool CRZTaskQueMgr::GetFirstAllowDownTask(_TaskInfo& out)
{
    QMutexLocker lock(&mutex);
    return TakeFirstAllowed(downLoadTaskList, out);
}

bool CRZTaskQueMgr::GetFirstAllowUploadTask(_TaskInfo& out)
{
    QMutexLocker lock(&mutex);
    return TakeFirstAllowed(upLoadTaskList, out);
}

bool CRZTaskQueMgr::SetTaskDueStatus(_TaskInfo& task, EnumTaskStatus status)
{
    QMutexLocker lock(&mutex);
    const auto it = placeById.constFind(task.id);
    // An unknown id, such as a task already erased or cleared, returns false with nothing changed.
    if (it == placeById.constEnd())
        return false;
    RZQueuedTask& queued = *it->it;
    const EnumTaskStatus before = queued.status;
    queued.status = status;
    // A retry is a move to Waiting from a failed state; only then are the pause and counts reset.
    const bool retried =
        status == TaskStatus_Waiting && (before == TaskStatus_UpLoadFailed || before == TaskStatus_DownLoadFailed);
    if (retried)
        Rearm(queued);
    // A file retried into a folder still to be found brings back the folders it needs.
    const bool needsFolders = retried && IsUploadOfFile(queued) && !queued.IsFolder() && queued.Pid().isEmpty();
    // Copied under the lock, because BringBackFolders reads the data model first and locks the
    // queue itself afterwards.
    const QString serverPath = needsFolders ? queued.ServerPath() : QString();
    const QString localPath = needsFolders ? queued.FileName() : QString();
    lock.unlock();
    if (needsFolders)
        BringBackFolders(task.id, serverPath, localPath);
    // Moving into Taken or a failed state frees no work, so only other statuses wake the workers.
    if (!IsPassedOver(status))
        Wake();
    return true;
}

void CRZTaskQueMgr::BringBackFolders(int fileId, const QString& serverPath, const QString& localPath)
{
    // From the file's own folder up to the first one the model knows (the root at the latest),
    // read before the queue is locked: the data model has a lock of its own.
    struct Missing {
        QString serverPath;
        QString localPath;  // the local folder of that name, else the bare name
    };
    std::vector<Missing> missing;  // the deepest first
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // local climbs the file's local folders in step with path, so a missing folder maps to a local
    // folder of the same name when there is one.
    QString local = QFileInfo(localPath).path();
    for (QString path = serverPath; !path.isEmpty();) {
        QString id;
        // The climb stops at the first folder the model has an id for.
        if (model->GetIDFromPath(path, id))
            break;
        const int cut = path.lastIndexOf(QLatin1Char('/'));
        const QString name = path.mid(cut + 1);
        missing.push_back({path, QFileInfo(local).fileName() == name ? local : name});
        local = QFileInfo(local).path();
        // With neither "/a/b" nor "/a" known, missing gets "/a/b" then "/a"; for "/a" the cut is
        // 0, so path becomes empty and the loop ends.
        path = cut > 0 ? path.left(cut) : QString();
    }
    if (missing.empty())
        return;

    QMutexLocker lock(&mutex);
    const auto file = placeById.constFind(fileId);
    if (file == placeById.constEnd() || file->list != &upLoadTaskList)
        return;  // cancelled meanwhile
    const TaskList::iterator before = file->it;
    // Top down, each just ahead of the file: a folder before what goes into it.
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        bool queued = false;
        // Every queued creation of this folder is checked; each failed one is rearmed and moved
        // ahead of the file.
        for (auto it = folderPathById.constBegin(); it != folderPathById.constEnd(); ++it) {
            if (it.value() != level->serverPath)
                continue;
            const auto place = placeById.constFind(it.key());
            if (place == placeById.constEnd())
                continue;
            queued = true;
            if (place->it->status != TaskStatus_UpLoadFailed)
                continue;  // waiting or running: it comes by itself
            Rearm(*place->it);
            // splice keeps the element, so the index's iterator stays good.
            upLoadTaskList.splice(before, upLoadTaskList, place->it);
        }
        if (queued)
            continue;
        // Given up and gone meanwhile, or never queued by this client (answered "name taken"
        // and lost): made again from the file's path.
        const int cut = level->serverPath.lastIndexOf(QLatin1Char('/'));
        const QString parentPath = level->serverPath.left(cut);
        // Only a folder directly below the root gets the root id; deeper ones get an empty pid and
        // carry the parent path instead.
        const QString pid = parentPath.isEmpty() ? QString::fromLatin1(kRootDirId) : QString();
        RZQueuedTask task(nextTaskId++, UploadRequest(level->localPath, true, pid, parentPath, QString()));
        // Indexed under its own server path, so later lookups of the folder find it.
        InsertBefore(upLoadTaskList, before, std::move(task), level->serverPath);
    }
}

bool CRZTaskQueMgr::EraseDueingTask(int id)
{
    QMutexLocker lock(&mutex);
    const auto it = placeById.constFind(id);
    if (it == placeById.constEnd())
        return false;
    // Only a failed upload can be what kept a given-up folder: the uploads into such a folder
    // failed with it, and a retried one brought it back first.
    const bool failedUpload = it->list == &upLoadTaskList && it->it->status == TaskStatus_UpLoadFailed;
    // Whether it was a failed upload is read before EraseAt, which leaves the place pointing at an
    // erased element.
    EraseAt(*it);
    if (failedUpload)
        DropIdleFailedFolders();
    return true;
}

bool CRZTaskQueMgr::AnyUploadInto(const QString& serverPath) const
{
    return std::any_of(upLoadTaskList.begin(), upLoadTaskList.end(),
                       [&](const RZQueuedTask& task) { return GoesInto(task.ServerPath(), serverPath); });
}

void CRZTaskQueMgr::DropIdleFailedFolders()
{
    // One drop can leave the folder around it idle: look again until nothing goes.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = folderPathById.constBegin(); it != folderPathById.constEnd(); ++it) {
            const auto place = placeById.constFind(it.key());
            // A failed folder creation is erased only when no upload in the list has a server path
            // at or below its folder.
            if (place == placeById.constEnd() || place->it->status != TaskStatus_UpLoadFailed
                || AnyUploadInto(it.value()))
                continue;
            EraseAt(*place);  // changes folderPathById: start over
            dropped = true;
            break;
        }
    }
}

bool CRZTaskQueMgr::MoveTaskToBack(int id)
{
    QMutexLocker lock(&mutex);
    const auto it = placeById.find(id);
    if (it == placeById.end())
        return false;
    Place& place = it.value();
    place.it->status = TaskStatus_Waiting;
    // requeues is raised first, so the first requeue waits the base pause and later ones longer.
    place.it->notBeforeMs = NowMs() + RequeuePauseMs(++place.it->requeues);
    // splice keeps the element (and so every iterator to it) while moving it to the end.
    place.list->splice(place.list->end(), *place.list, place.it);
    lock.unlock();
    Wake();
    return true;
}

void CRZTaskQueMgr::ClearType(TaskList& list, EnumTaskType type)
{
    for (auto it = list.begin(); it != list.end();) {
        // Unindex runs before erase, while the element can still be read.
        if (it->Type() == type) {
            Unindex(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

void CRZTaskQueMgr::ClearAllDownLoadTask()
{
    QMutexLocker lock(&mutex);
    // Clears by type, so move tasks sharing this list stay.
    ClearType(downLoadTaskList, TaskType_DownLoad);
}

void CRZTaskQueMgr::ClearAllUploadTask()
{
    QMutexLocker lock(&mutex);
    ClearType(upLoadTaskList, TaskType_UpLoad);
}

void CRZTaskQueMgr::ClearAllMoveTask()
{
    QMutexLocker lock(&mutex);
    // Moves share the download list and are taken out by type, leaving downloads in place.
    ClearType(downLoadTaskList, TaskType_Move);
}

bool CRZTaskQueMgr::IsEmpty()
{
    QMutexLocker lock(&mutex);
    // Failed and taken tasks count too; the queue is empty only when both lists hold nothing.
    return downLoadTaskList.empty() && upLoadTaskList.empty();
}

bool CRZTaskQueMgr::IsFileDownloading(const QString& id)
{
    QMutexLocker lock(&mutex);
    return downloadingIds.contains(id);
}

bool CRZTaskQueMgr::IsFileUpLoading(const QString& path)
{
    QMutexLocker lock(&mutex);
    return uploadingPaths.contains(path);
}

int CRZTaskQueMgr::NextTaskId()
{
    QMutexLocker lock(&mutex);
    // The id the next queued task will get; nothing is reserved by reading it.
    return nextTaskId;
}

bool CRZTaskQueMgr::GetTask(int id, _TaskInfo& out)
{
    QMutexLocker lock(&mutex);
    const auto it = placeById.constFind(id);
    if (it == placeById.constEnd())
        return false;
    out = it->it->Task();
    return true;
}

int CRZTaskQueMgr::UpLoadTaskCount()
{
    QMutexLocker lock(&mutex);
    return int(upLoadTaskList.size());
}

int CRZTaskQueMgr::DownLoadTaskCount()
{
    QMutexLocker lock(&mutex);
    return int(downLoadTaskList.size());
}

bool CRZTaskQueMgr::IsFolderPending(const QString& serverPath)
{
    QMutexLocker lock(&mutex);
    return pendingFolders.contains(serverPath);
}

void CRZTaskQueMgr::RetryFailedFolder(const QString& serverPath)
{
    QMutexLocker lock(&mutex);
    bool rearmed = false;
    for (auto it = folderPathById.constBegin(); it != folderPathById.constEnd(); ++it) {
        if (it.value() != serverPath)
            continue;
        const auto place = placeById.constFind(it.key());
        // Only failed creations are rearmed; waiting or running ones need nothing.
        if (place == placeById.constEnd() || place->it->status != TaskStatus_UpLoadFailed)
            continue;
        Rearm(*place->it);
        rearmed = true;
    }
    lock.unlock();
    // Wakes only when something was rearmed.
    if (rearmed)
        Wake();
}

int CRZTaskQueMgr::CountFolderRefusal(int id)
{
    return CountFor(refusalsById, id);
}

int CRZTaskQueMgr::CountTokenRenewal(int id)
{
    return CountFor(renewalsById, id);
}

int CRZTaskQueMgr::CountFor(QHash<int, int>& counts, int id)
{
    QMutexLocker lock(&mutex);
    // An unknown id gives 0 and creates no entry; for a queued task the first call returns 1.
    if (!placeById.contains(id))
        return 0;
    return ++counts[id];
}

int CRZTaskQueMgr::FailUploadsInto(const QString& serverPath)
{
    QMutexLocker lock(&mutex);
    int touched = 0;
    for (RZQueuedTask& task : upLoadTaskList) {
        // Fails only uploads without a pid, that no worker holds, and whose server path is at or
        // below serverPath.
        const bool inside = task.Pid().isEmpty() && task.status != TaskStatus_Taken
            && GoesInto(task.ServerPath(), serverPath);
        if (!inside)
            continue;
        ++touched;
        task.status = TaskStatus_UpLoadFailed;
        if (!task.IsFolder())
            CTaskDispModel::Instance()->UpdateUploadTaskStatus(TaskKey(task.id), TaskStatus_UpLoadFailed);
    }
    // Failed folders that nothing goes into any more are dropped; touched still counts them.
    DropIdleFailedFolders();
    return touched;
}
