#pragma once
// Every transfer the user asked for, until a worker has finished it: downloads and folder moves
// in one ordered list, file uploads and folders to create in the other. Each task gets a
// process-wide number. One mutex guards both lists; while holding it the queue may take the
// display model's mutex (for a new row), never the other way round.
//
// Index maps keep the per-task operations and the "is it queued already" tests independent of
// the queue's length.
#include "RZQueuedTask.h"
#include "RZTaskRecords.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <list>

class CRZTaskQueMgr {
public:
    typedef std::list<RZQueuedTask> TaskList;

    // A task put back waits before it is taken again: a dispatcher's tick at first, twice as long
    // at each further requeue, up to the cap. A retry starts again from the first pause.
    static constexpr int kRequeuePauseMs = 500;
    static constexpr int kMaxRequeuePauseMs = 4000;
    // The pause after a task's n-th requeue (n from 1).
    static int RequeuePauseMs(int requeues);

    static CRZTaskQueMgr* InitInstance();

    // Called, on the calling thread and outside the queue's lock, whenever a task becomes
    // takeable (queued, or set back to waiting), so an idle dispatcher can start ticking again.
    void SetWakeHandler(std::function<void()> handler);
    // Whether a task waits to be taken, now or once its pause is over.
    bool HasWaitingTask();

    void AddTaskToDuelingListLast(const _ActionInfo& action);
    // The same, taking the request over instead of copying it.
    void AddTaskToDuelingListLast(_ActionInfo&& action);
    bool GetFirstAllowDownTask(_TaskInfo& out);
    bool GetFirstAllowUploadTask(_TaskInfo& out);
    // Only the id of task is read. A failed file upload set waiting again (a retry) brings
    // back the folders it goes into that are still to be made.
    bool SetTaskDueStatus(_TaskInfo& task, EnumTaskStatus status);
    bool EraseDueingTask(int id);
    // Back to the end of its list as waiting, not to be taken before its pause is over.
    bool MoveTaskToBack(int id);
    void ClearAllDownLoadTask();
    void ClearAllUploadTask();
    // Account switch and exit: folder moves of the account go too, running ones included.
    void ClearAllMoveTask();
    // Every task still queued, moves and folder creations included.
    bool IsEmpty();
    bool IsFileDownloading(const QString& id);
    bool IsFileUpLoading(const QString& path);

    // The number the next queued task gets (numbers are never reused).
    int NextTaskId();
    // A copy of the queued task with that number.
    bool GetTask(int id, _TaskInfo& out);
    int UpLoadTaskCount();
    int DownLoadTaskCount();

    // Folders to create, by the server path they will have once created: whether a queued task
    // will still make serverPath, so that a task waiting for it is worth requeueing.
    bool IsFolderPending(const QString& serverPath);
    // A folder task given up that would make serverPath waits again, its counts afresh: a file
    // retried into it brings back the folder it goes into.
    void RetryFailedFolder(const QString& serverPath);
    // Counts one failed creation of a folder task; returns the count so far.
    int CountFolderRefusal(int id);
    // Counts one token renewal for a task; returns the count so far. A retry (a failed task set
    // waiting again) starts the count afresh.
    int CountTokenRenewal(int id);
    // A folder that will not be created: every queued upload below serverPath fails, files with
    // their rows' retry link, folders with them (a retried file brings its folders back).
    // Returns how many tasks were touched.
    int FailUploadsInto(const QString& serverPath);

    // The server path a folder task creates: its parent's path, "/", the last part of its path.
    static QString CreatedFolderPath(const _ActionInfo& action);

private:
    CRZTaskQueMgr() = default;
    CRZTaskQueMgr(const CRZTaskQueMgr&) = delete;
    CRZTaskQueMgr& operator=(const CRZTaskQueMgr&) = delete;

    struct Place {
        TaskList* list = nullptr;
        TaskList::iterator it;
    };

    // The caller holds mutex for all of these.
    bool TakeFirstAllowed(TaskList& list, _TaskInfo& out);
    void Append(TaskList& list, RZQueuedTask&& task, const QString& folderPath = QString());
    void InsertBefore(TaskList& list, TaskList::iterator before, RZQueuedTask&& task,
                      const QString& folderPath = QString());
    void Unindex(const RZQueuedTask& task);
    void EraseAt(Place place);
    // Whether an upload still queued goes into serverPath or below it.
    bool AnyUploadInto(const QString& serverPath) const;
    // A folder given up stays only while an upload into it remains, whose retry would bring it
    // back; without one it would linger with no row, and the queue would never be empty.
    void DropIdleFailedFolders();
    void ClearType(TaskList& list, EnumTaskType type);
    static bool IsPassedOver(EnumTaskStatus status);
    // Waiting again with nothing counted: a retry.
    void Rearm(RZQueuedTask& task);
    // A retried file into serverPath: every folder on its way that the model does not know is
    // queued ahead of it, a given-up task of it waiting again, a lost one made anew from the
    // file's path. Takes the lock itself.
    void BringBackFolders(int fileId, const QString& serverPath, const QString& localPath);
    int CountFor(QHash<int, int>& counts, int id);
    void Wake();

    TaskList downLoadTaskList;
    TaskList upLoadTaskList;
    int nextTaskId = 0;
    QHash<int, Place> placeById;
    QHash<QString, int> downloadingIds;   // server id -> queued downloads of it
    QHash<QString, int> uploadingPaths;   // local path -> queued uploads of it
    QHash<QString, int> pendingFolders;   // server path a folder task creates -> tasks
    QHash<int, QString> folderPathById;
    QHash<int, int> refusalsById;
    QHash<int, int> renewalsById;
    std::function<void()> wakeHandler;
    QMutex mutex;
};
