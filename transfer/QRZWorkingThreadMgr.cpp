/*
 * Drives the pool from the queue: the timer, a wake from the queue or a freed direction each lead
 * to DueTask, which asks the queue for one download and one upload and hands each to CreateWorker.
 * Uploads and downloads stay in their maps, under threadMapMutex, from their start until a stop
 * request or the worker's own erase removes them; only an erase that still finds its entry
 * triggers an immediate dispatch. The ticking and held flags together decide whether the timer
 * runs. Worker results reach the pane and the tree as queued signals whose receiver is the
 * widget's object.
 */
#include "QRZWorkingThreadMgr.h"

#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QDownLoadThread.h"
#include "QLoadMainFrameThread.h"
#include "QMoveFileThread.h"
#include "QUploadThread.h"
#include "RZHttpMgr.h"
#include "RZTransferPane.h"
#include "RZTransferTree.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>
#include <limits>
#include <vector>

QRZWorkingThreadMgr* QRZWorkingThreadMgr::InitStatnce()
{
    // A QPointer, so once the application object has deleted the dispatcher, a later call builds a
    // new one instead of returning a dangling pointer.
    static QPointer<QRZWorkingThreadMgr> instance;
    if (!instance)
        instance = new QRZWorkingThreadMgr(QCoreApplication::instance());
    return instance;
}

QRZWorkingThreadMgr::QRZWorkingThreadMgr(QObject* parent)
    : QThreadPool(parent)
    , taskTimer(new QTimer(this))
{
    // The record types travel as arguments of queued signals between threads, which needs them
    // registered with the meta-type system.
    RegisterRecordMetaTypes();
    qRegisterMetaType<ActionInfo>("ActionInfo");
    qRegisterMetaType<TaskInfo>("TaskInfo");
    // 1 + 1 + 4 + 2 gives 8 threads, whatever the machine's core count.
    setMaxThreadCount(kPoolThreads);
    connect(taskTimer, &QTimer::timeout, this, &QRZWorkingThreadMgr::DueTask);
    // Queued, so a worker's emit runs OpenFile on this object's thread, not the worker's.
    connect(this, &QRZWorkingThreadMgr::SigOpenFile, this, &QRZWorkingThreadMgr::OpenFile, Qt::QueuedConnection);
    taskTimer->setInterval(kDispatchIntervalMs);
    taskTimer->start();
    // The queue may call this from any thread; the destructor clears it first, so no wake reaches
    // an object being destroyed.
    CRZTaskQueMgr::InitInstance()->SetWakeHandler([this] { Wake(); });
}

QRZWorkingThreadMgr::~QRZWorkingThreadMgr()
{
    CRZTaskQueMgr::InitInstance()->SetWakeHandler(nullptr);
    taskTimer->stop();
    StopCurrentUpLoadTask();
    StopCurrentDownLoadTask();
    // The workers' destructors call back into this object: they must be done before it goes,
    // not only before the base class's destructor waits for them.
    waitForDone();
}

void QRZWorkingThreadMgr::SetFileViewPtr(RZTransferPane* pane)
{
    // Connections to the previous pane are cut first, so a pane that stays alive gets no duplicate
    // calls after a switch.
    if (fileViewObject)
        disconnect(this, nullptr, fileViewObject, nullptr);
    fileView = pane;
    fileViewObject = pane ? pane->TransferPaneObject() : nullptr;
    if (!pane)
        return;
    QObject* receiver = fileViewObject;
    // The receiver is the pane's object: the lambda runs on that object's thread, and Qt drops the
    // connection when the object is destroyed.
    connect(this, &QRZWorkingThreadMgr::SigAddFileItem, receiver, [pane](FileInfo info) { pane->AddFileItem(info); },
            Qt::QueuedConnection);
    connect(this, &QRZWorkingThreadMgr::SigDeleteFileItem, receiver,
            [pane](FileInfo info) { pane->DeleteFileItem(info); }, Qt::QueuedConnection);
    connect(this, &QRZWorkingThreadMgr::SigFolderAdd, receiver,
            [pane](QString id, QString pid) { pane->FolderAdd(id, pid); }, Qt::QueuedConnection);
    connect(this, &QRZWorkingThreadMgr::SigNotice, receiver, [pane](QString text) { pane->Notify(text); },
            Qt::QueuedConnection);
}

void QRZWorkingThreadMgr::SetFolderTreePtr(RZTransferTree* tree)
{
    if (folderTreeObject)
        disconnect(this, nullptr, folderTreeObject, nullptr);
    // Same pattern as the pane: old connections cut, new ones bound to the tree's object.
    folderTreeObject = tree ? tree->TransferTreeObject() : nullptr;
    if (!tree)
        return;
    QObject* receiver = folderTreeObject;
    connect(this, &QRZWorkingThreadMgr::SigMoveFolder, receiver,
            [tree](QString id, QString oldPid, QString newPid) { tree->SlotFolderMove(id, oldPid, newPid); },
            Qt::QueuedConnection);
    connect(this, &QRZWorkingThreadMgr::SigFolderNewId, receiver,
            [tree](QString oldId, QString newId, QString newPid) { tree->SlotFolderNewId(oldId, newId, newPid); },
            Qt::QueuedConnection);
}

void QRZWorkingThreadMgr::LoadMainFrameThread(RZTreeLoadTarget* window)
{
    auto* loader = new QLoadMainFrameThread;
    loader->SetMainFrame(window);
    loader->setAutoDelete(true);
    // Priority 0, like every other start here, so the pool runs its queued jobs in the order they
    // came.
    start(loader, 0);
}

bool QRZWorkingThreadMgr::AnyTaskRow() const
{
    CTaskDispModel::TaskDispMap up, down;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(down);
    return !up.empty() || !down.empty();
}

bool QRZWorkingThreadMgr::TakeAndStart(bool downloads)
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    _TaskInfo task;
    const bool taken = downloads ? queue->GetFirstAllowDownTask(task) : queue->GetFirstAllowUploadTask(task);
    if (!taken)
        return false;
    // The task tabs are raised only while the pane exists and the display already holds at least
    // one row.
    if (RZTransferPane* pane = FileView(); pane && AnyTaskRow())
        pane->ShowTaskContrlWidgetTabs();
    CreateWorker(task);
    return true;
}

static_assert(CRZTaskQueMgr::kRequeuePauseMs >= QRZWorkingThreadMgr::kDispatchIntervalMs,
              "a task put back waits at least a tick");

void QRZWorkingThreadMgr::DueTask()
{
    // A task given back because its direction is busy still counts as taken, so the ticks keep
    // going until it can start.
    const bool tookDownload = TakeAndStart(true);
    const bool tookUpload = TakeAndStart(false);
    // A task waiting out its pause keeps the ticks going: the first tick after it takes it.
    if (!tookDownload && !tookUpload && !CRZTaskQueMgr::InitInstance()->HasWaitingTask())
        StopTicking();
}

void QRZWorkingThreadMgr::StopTicking()
{
    // Cleared before the timer stops: a wake that came after the queue was checked saw true and
    // posted nothing, so the recheck below catches it.
    ticking = false;
    taskTimer->stop();
    // A task set waiting after this tick looked, whose wake still saw the ticks running.
    if (CRZTaskQueMgr::InitInstance()->HasWaitingTask())
        Wake();
}

void QRZWorkingThreadMgr::Wake()
{
    // Only the first wake after a stop posts a start; a burst of wakes queues one event.
    if (ticking.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the event runs on the GUI thread: a hold set meanwhile wins, leaving
            // ticking true with the timer stopped until HoldTicks(false).
            if (!held && !taskTimer->isActive())
                taskTimer->start();
        },
        Qt::QueuedConnection);
}

void QRZWorkingThreadMgr::HoldTicks(bool hold)
{
    // held is read and written only on the GUI thread here, so it is a plain bool.
    held = hold;
    if (hold) {
        taskTimer->stop();
        return;
    }
    // Marked running before the start, so wakes arriving now post nothing.
    ticking = true;
    taskTimer->start();
}

void QRZWorkingThreadMgr::CreateWorker(const _TaskInfo& task)
{
    // Moves go straight to the pool, unrecorded; any number may be queued there, the pool's
    // threads limit how many run.
    switch (task.action.type) {
    case TaskType_Move: {
        auto* worker = new QMoveFileThread(this, task);
        worker->SetFileViewPtr(FileView());
        worker->HandOver();
        start(worker, 0);
        return;
    }
    case TaskType_DownLoad:
        StartOnePerDirection<QDownLoadThread>(downLoadThreadMap, task);
        return;
    case TaskType_UpLoad:
        StartOnePerDirection<QUploadThread>(upLoadThreadMap, task);
        return;
    }
}

template <typename Worker, typename Map>
void QRZWorkingThreadMgr::StartOnePerDirection(Map& running, const _TaskInfo& task)
{
    // The test for a running worker and the entry of the new one share one lock, so two callers
    // cannot both find the direction free.
    QMutexLocker lock(&threadMapMutex);
    if (!running.empty()) {
        // Its direction is busy: back to waiting, in its place, for a later tick.
        lock.unlock();
        _TaskInfo back = task;
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(back, TaskStatus_Waiting);
        return;
    }
    auto* worker = new Worker(this, task);
    worker->SetFileViewPtr(FileView());
    // Entered before start, so the worker's destructor, which erases this entry, never runs before
    // it exists.
    running[task.id] = worker;
    // HandOver and start run without the lock: the worker may finish and erase its entry at once.
    lock.unlock();
    worker->HandOver();
    start(worker, 0);
}

namespace {

// Takes every task number out of the map, under its lock; the stop requests follow without it.
template <typename Map>
std::vector<int> TakeAll(Map& map, QMutex& mutex)
{
    // Example: with tasks 7 and 9 recorded it returns {7, 9} and empties the map, so those
    // workers' later erases find nothing and dispatch nothing.
    QMutexLocker lock(&mutex);
    std::vector<int> ids;
    for (const auto& entry : map)
        ids.push_back(entry.first);
    map.clear();
    return ids;
}

template <typename Map>
bool TakeOne(Map& map, QMutex& mutex, int id)
{
    QMutexLocker lock(&mutex);
    // True only for the first taker, so a stop and the worker's own erase never both act on one
    // entry.
    return map.erase(id) > 0;
}

// A task key is the decimal task number; anything else names no worker.
bool ParseKey(const QString& key, int& id)
{
    bool ok = false;
    // Example: "42" gives 42; "abc" fails to parse, and "4294967295" parses but fails the range
    // check.
    const uint value = key.toUInt(&ok, 10);
    if (!ok || value > uint(std::numeric_limits<int>::max()))
        return false;
    id = int(value);
    return true;
}

}  // namespace

void QRZWorkingThreadMgr::StopCurrentUpLoadTask()
{
    for (int id : TakeAll(upLoadThreadMap, threadMapMutex))
        RZHttpMgr::InitInstance()->StopUpLoadTask(TaskKey(id));
}

void QRZWorkingThreadMgr::StopCurrentDownLoadTask()
{
    for (int id : TakeAll(downLoadThreadMap, threadMapMutex))
        RZHttpMgr::InitInstance()->StopDownLoadTask(TaskKey(id));
}

void QRZWorkingThreadMgr::StopUpLoadTask(const QString& key)
{
    int id = 0;
    // A key that does not parse, or names no upload recorded now, sends no request to the transfer
    // manager.
    if (ParseKey(key, id) && TakeOne(upLoadThreadMap, threadMapMutex, id))
        RZHttpMgr::InitInstance()->StopUpLoadTask(TaskKey(id));
}

void QRZWorkingThreadMgr::StopDownLoadTask(const QString& key)
{
    int id = 0;
    if (ParseKey(key, id) && TakeOne(downLoadThreadMap, threadMapMutex, id))
        RZHttpMgr::InitInstance()->StopDownLoadTask(TaskKey(id));
}

void QRZWorkingThreadMgr::EraseUploadTaskThread(int id)
{
    // Called from the worker's destructor on a pool thread; when a stop took the entry first,
    // nothing is dispatched.
    if (TakeOne(upLoadThreadMap, threadMapMutex, id))
        DirectionFreed();
}

void QRZWorkingThreadMgr::EraseDownloadTaskThread(int id)
{
    if (TakeOne(downLoadThreadMap, threadMapMutex, id))
        DirectionFreed();
}

void QRZWorkingThreadMgr::DirectionFreed()
{
    // Queued by name, so nothing the worker's thread wrote is read by a functor on this one:
    // the event's hand-over is Qt's, whose ordering ThreadSanitizer cannot see.
    QMetaObject::invokeMethod(this, "DueTaskUnlessHeld", Qt::QueuedConnection);
}

void QRZWorkingThreadMgr::DueTaskUnlessHeld()
{
    // While held, a freed direction waits for a tick made by hand.
    if (!held)
        DueTask();
}

void QRZWorkingThreadMgr::MoveFolderFromTree(QString id, QString oldParentId, QString newParentId)
{
    // Emitted on the worker's thread; with no tree set there is no connection and the move is not
    // shown.
    emit SigMoveFolder(id, oldParentId, newParentId);
}

void QRZWorkingThreadMgr::RenumberFolderInTree(QString oldId, QString newId, QString newParentId)
{
    emit SigFolderNewId(oldId, newId, newParentId);
}

void QRZWorkingThreadMgr::AbortTransfers()
{
    // Queues and rows go before the stops, so a worker told to stop finds its task gone.
    CRZTaskQueMgr::InitInstance()->ClearAllUploadTask();
    CRZTaskQueMgr::InitInstance()->ClearAllDownLoadTask();
    CTaskDispModel::Instance()->ClearAllUpLoadTask();
    CTaskDispModel::Instance()->ClearAllDownLoadTask();
    StopCurrentUpLoadTask();
    StopCurrentDownLoadTask();
    SignInWorks();  // the next account's expiry is news again
}

bool QRZWorkingThreadMgr::IsUpLoadRunning() const
{
    QMutexLocker lock(&threadMapMutex);
    return !upLoadThreadMap.empty();
}

bool QRZWorkingThreadMgr::IsDownLoadRunning() const
{
    QMutexLocker lock(&threadMapMutex);
    return !downLoadThreadMap.empty();
}

void QRZWorkingThreadMgr::PostAddFileItem(const FileInfo& info)
{
    // With no pane set the signal has no receiver and the item is dropped.
    emit SigAddFileItem(info);
}

void QRZWorkingThreadMgr::PostDeleteFileItem(const FileInfo& info)
{
    emit SigDeleteFileItem(info);
}

void QRZWorkingThreadMgr::PostFolderAdd(const QString& id, const QString& pid)
{
    emit SigFolderAdd(id, pid);
}

void QRZWorkingThreadMgr::PostNotice(const QString& text)
{
    emit SigNotice(text);
}

void QRZWorkingThreadMgr::PostSignInExpired()
{
    // exchange lets only the first caller, from any thread, emit, until SignInWorks clears the
    // flag.
    if (!expiryTold.exchange(true))
        emit SigNotice(QString::fromUtf8(kSignInExpiredText));
}

void QRZWorkingThreadMgr::SignInWorks()
{
    expiryTold = false;
}

void QRZWorkingThreadMgr::PostOpenFile(const QString& path)
{
    emit SigOpenFile(path);
}

void QRZWorkingThreadMgr::SetFileOpener(FileOpener opener)
{
    // Read only by OpenFile, which the queued SigOpenFile runs on this object's thread.
    fileOpener = std::move(opener);
}

void QRZWorkingThreadMgr::OpenFile(QString path)
{
    // With no opener set, the finished download is not opened.
    if (fileOpener)
        fileOpener(path);
}

RZTransferPane* QRZWorkingThreadMgr::FileView() const
{
    // fileView is a raw pointer; the QPointer on the pane's object goes null when the pane is
    // destroyed, and that is what guards it.
    return fileViewObject ? fileView : nullptr;
}
