#pragma once
// The task queue as the tests drive it: a signed-in engine, requests queued by hand, what was
// queued since a mark, one worker attempt run in the test's own thread, and the state a task
// ended in.
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QDownLoadThread.h"
#include "QRZWorkingThreadMgr.h"
#include "QUploadThread.h"
#include "SignedIn.h"
#include "Singletons.h"
#include "TestService.h"

#include <QFileInfo>
#include <QTest>
#include <QString>
#include <QStringList>
#include <type_traits>
#include <vector>

namespace rztest {

inline CRZTaskQueMgr* TaskQueue() { return CRZTaskQueMgr::InitInstance(); }

// The dispatcher hands out nothing while paused, so a test can read what was queued.
inline void PauseDispatcher(bool paused) { QRZWorkingThreadMgr::InitStatnce()->HoldTicks(paused); }

// Between cases of a window: the dispatcher paused and nothing queued.
inline void HoldTransfers()
{
    PauseDispatcher(true);
    ClearTasks();
}

// Once per test program: the stand-in's default account signed in and the dispatcher ready.
// Finished downloads are not handed to the desktop (there is none here; tests spy on the
// request), and with holdTicks the dispatcher takes nothing until the test ticks it by hand.
// Null when the stand-in did not start or the sign-in failed.
inline QRZWorkingThreadMgr* SignInTransferEngine(TestService& service, bool holdTicks)
{
    if (!service.isValid() || SignedIn::signIn(service) != 0)
        return nullptr;
    QRZWorkingThreadMgr* mgr = QRZWorkingThreadMgr::InitStatnce();
    if (holdTicks)
        mgr->HoldTicks(true);
    QObject::disconnect(mgr, &QRZWorkingThreadMgr::SigOpenFile, mgr, nullptr);
    return mgr;
}

// SignInTransferEngine with the ticks held, checked: the dispatcher into `mgr`, the signed-in
// user's uid into `uid`.
inline void StartHeldEngine(TestService& service, QRZWorkingThreadMgr*& mgr, std::string& uid)
{
    mgr = SignInTransferEngine(service, true);
    QVERIFY2(mgr, qPrintable(service.error()));
    uid = service.uid().toStdString();
}

// Per case of the engine: no faults armed, an empty request log and an empty engine.
inline void StartCase(TestService& service)
{
    service->clearFaults();
    service->clearLog();
    ResetEngine();
}

// Queues a request and returns its task number.
inline int Queue(const _ActionInfo& action)
{
    const int id = TaskQueue()->NextTaskId();
    TaskQueue()->AddTaskToDuelingListLast(action);
    return id;
}

inline int QueueFile(const QString& localPath, const QString& pid, const QString& serverPath = QString())
{
    _ActionInfo action;
    action.type = TaskType_UpLoad;
    action.path = localPath;
    action.serverPath = serverPath;
    action.file.name = localPath;
    action.file.pid = pid;
    action.file.length = QString::number(QFileInfo(localPath).size());
    return Queue(action);
}

inline int QueueFolder(const QString& localPath, const QString& pid, const QString& serverPath = QString())
{
    _ActionInfo action;
    action.type = TaskType_UpLoad;
    action.isFolder = true;
    action.path = localPath;
    action.serverPath = serverPath;
    action.file.name = localPath;
    action.file.isDir = true;
    action.file.pid = pid;
    return Queue(action);
}

inline int QueueDownload(const _FileInfo& remote, const QString& localDir, bool openWhenDone = false,
                         bool replaceExisting = false)
{
    _ActionInfo action;
    action.type = TaskType_DownLoad;
    action.path = remote.name;
    action.localDir = localDir;
    action.openWhenDone = openWhenDone;
    action.replaceExisting = replaceExisting;
    action.file = remote;
    return Queue(action);
}

// The move of a folder, as its record is now, into the folder `targetDirId`.
inline _ActionInfo MoveAction(const _FileInfo& folder, const QString& targetDirId)
{
    _ActionInfo action;
    action.type = TaskType_Move;
    action.isFolder = true;
    action.path = folder.name;
    action.targetDirId = targetDirId;
    action.file = folder;
    return action;
}

inline int QueueMove(const _FileInfo& folder, const QString& targetDirId)
{
    return Queue(MoveAction(folder, targetDirId));
}

// The tasks queued from the number `mark` on, in queue order.
inline std::vector<_TaskInfo> TasksSince(int mark)
{
    std::vector<_TaskInfo> tasks;
    for (int id = mark; id < TaskQueue()->NextTaskId(); ++id) {
        _TaskInfo task;
        if (TaskQueue()->GetTask(id, task))
            tasks.push_back(task);
    }
    return tasks;
}

// Queued tasks as "dir ~/x [server path] pid=..." lines, `base` shown as "~".
inline QStringList TaskLines(const std::vector<_TaskInfo>& tasks, const QString& base)
{
    QStringList lines;
    for (const _TaskInfo& task : tasks) {
        QString path = task.action.path;
        path.replace(base, "~");
        lines << QString("%1 %2 [%3] pid=%4")
                     .arg(task.action.isFolder ? "dir" : "file", path, task.action.serverPath, task.action.file.pid);
    }
    return lines;
}

// Whether a task of the downloads' list (moves included) or of the uploads' list waits, to be
// taken now or once its pause is over.
inline bool AnyWaiting(bool downloads)
{
    for (const _TaskInfo& task : TasksSince(0)) {
        if (task.status == TaskStatus_Waiting && (task.action.type != TaskType_UpLoad) == downloads)
            return true;
    }
    return false;
}

// One attempt, as the dispatcher's tick would start it, run here to its end; a task put back
// is taken once its pause is over, as the dispatcher takes it. Returns the task number taken,
// -1 when no task was waiting.
template <typename Worker>
int RunOne(QRZWorkingThreadMgr* mgr = nullptr)
{
    _TaskInfo task;
    const bool downloads = std::is_same<Worker, QDownLoadThread>::value;
    const auto take = [&] {
        return downloads ? TaskQueue()->GetFirstAllowDownTask(task) : TaskQueue()->GetFirstAllowUploadTask(task);
    };
    bool taken = false;
    // `taken` tells what the wait found.
    (void)QTest::qWaitFor([&] { return (taken = take()) || !AnyWaiting(downloads); },
                          4 * CRZTaskQueMgr::kMaxRequeuePauseMs);
    if (!taken)
        return -1;
    Worker worker(mgr, task);
    worker.run();
    return task.id;
}

// Runs upload attempts until none is waiting, at most maxRuns. Returns the attempts made.
inline int RunUploads(int maxRuns)
{
    int runs = 0;
    while (runs < maxRuns && RunOne<QUploadThread>() >= 0)
        ++runs;
    return runs;
}

inline bool Row(const CTaskDispModel::TaskDispMap& map, int id, _TaskDispModelItem* out = nullptr)
{
    const auto it = map.find(TaskKey(id));
    if (it == map.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

// "waiting", "taken", "failed" while queued (a row must agree on failure); once gone from the
// queue "done" when its row moved to the finished ones, else "gone".
inline QString State(int id)
{
    _TaskInfo task;
    CTaskDispModel::TaskDispMap up, down, suc;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(down);
    CTaskDispModel::Instance()->GetSucTaskDispMap(suc);
    if (!TaskQueue()->GetTask(id, task))
        return Row(suc, id) ? QStringLiteral("done") : QStringLiteral("gone");
    _TaskDispModelItem row;
    const bool hasRow = Row(task.action.type == TaskType_DownLoad ? down : up, id, &row);
    const auto failed = [](EnumTaskStatus s) { return s == TaskStatus_UpLoadFailed || s == TaskStatus_DownLoadFailed; };
    if (hasRow && failed(row.status) != failed(task.status))
        return QStringLiteral("row disagrees");
    switch (task.status) {
    case TaskStatus_Waiting: return QStringLiteral("waiting");
    case TaskStatus_Taken: return QStringLiteral("taken");
    default: return QStringLiteral("failed");
    }
}

}  // namespace rztest
