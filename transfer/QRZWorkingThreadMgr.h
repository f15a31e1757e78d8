#pragma once
// The worker pool and the dispatcher of the task queue. Every 500 ms, on the GUI thread, it takes
// at most one waiting task from each of the queue's lists: at most one upload and one download
// run at a time, folder moves start as they come. The tree loader runs in the same pool.
// A tick that finds nothing to take stops the ticking; the queue wakes it, from any thread, as
// soon as a task is waiting again, so an idle client does not wake twice a second for nothing.
// The end of an upload or a download takes the next one at once, not at the next tick, so small
// files go at the speed of their own requests; a task put back is not taken before the pause
// the queue gives it is over.
//
// The pool is sized from what runs at once, not from the machine's cores: on a small machine a
// running upload and download must not leave a move or the tree loader waiting behind them.
//
// Workers never touch a widget: what they have for the file pane goes through this object's
// signals, delivered to the pane on the GUI thread, so a pane that has gone is simply not called.
#include "RZRecords.h"
#include "RZTaskRecords.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <map>

class QTimer;
class QUploadThread;
class QDownLoadThread;
class RZTransferPane;
class RZTransferTree;
class RZTreeLoadTarget;

class QRZWorkingThreadMgr : public QThreadPool {
    Q_OBJECT

public:
    static constexpr int kDispatchIntervalMs = 500;
    // What the pool runs at once: the upload, the download, the folder moves (more wait their turn
    // in the pool's queue) and the other jobs (the tree loader and a spare).
    static constexpr int kUploadThreads = 1;
    static constexpr int kDownloadThreads = 1;
    static constexpr int kMoveThreads = 4;
    static constexpr int kOtherJobThreads = 2;
    static constexpr char kSignInExpiredText[] = "登录已过期,请重新登录.";
    static constexpr int kPoolThreads = kUploadThreads + kDownloadThreads + kMoveThreads + kOtherJobThreads;

    // The one dispatcher, created on first use and owned by the application object.
    static QRZWorkingThreadMgr* InitStatnce();
    ~QRZWorkingThreadMgr() override;

    void SetFileViewPtr(RZTransferPane* pane);
    void SetFolderTreePtr(RZTransferTree* tree);
    // The pane set, or none once it has gone.
    RZTransferPane* FileView() const;

    void CreateWorker(const _TaskInfo& task);
    void LoadMainFrameThread(RZTreeLoadTarget* window);

    // How a finished download is handed to the desktop; the program sets it at start-up.
    using FileOpener = std::function<void(const QString& path)>;
    void SetFileOpener(FileOpener opener);

    void StopCurrentUpLoadTask();
    void StopCurrentDownLoadTask();
    void StopUpLoadTask(const QString& key);
    void StopDownLoadTask(const QString& key);
    void EraseUploadTaskThread(int id);
    void EraseDownloadTaskThread(int id);
    void MoveFolderFromTree(QString id, QString oldParentId, QString newParentId);
    // A moved folder that the service gave a new id; the tree re-keys it on the GUI thread.
    void RenumberFolderInTree(QString oldId, QString newId, QString newParentId);

    // Exit and account switch: queued uploads and downloads are dropped (moves stay), their rows
    // go, and the running transfers are asked to stop. The caller then waits (bounded) for the
    // pool before the records and widgets the workers use go away.
    void AbortTransfers();

    // Running workers' task numbers, for the panel and the tests.
    bool IsUpLoadRunning() const;
    bool IsDownLoadRunning() const;

    // Called by workers on their threads: handed to the file pane on the GUI thread.
    void PostAddFileItem(const FileInfo& info);
    void PostDeleteFileItem(const FileInfo& info);
    void PostFolderAdd(const QString& id, const QString& pid);
    // A failure for the user, told by the pane's tray message.
    void PostNotice(const QString& text);
    // A transfer ended because the sign-in has expired: the user is told once, however many
    // tasks end so, until a transfer goes through again or the account changes.
    void PostSignInExpired();
    // A transfer went through: the sign-in works again.
    void SignInWorks();
    // Opens a finished download with the desktop's handler, on the GUI thread.
    void PostOpenFile(const QString& path);

    QTimer* DispatchTimer() const { return taskTimer; }
    // Tests hold the dispatcher to read what was queued, or to tick by hand; nothing wakes it
    // while held.
    void HoldTicks(bool held);

signals:
    void SigMoveFolder(QString qsDirID, QString qsOldParentID, QString qsNewParentID);
    void SigFolderNewId(QString oldId, QString newId, QString newParentId);
    // The pane's side of the worker calls; connected by SetFileViewPtr.
    void SigAddFileItem(FileInfo info);
    void SigDeleteFileItem(FileInfo info);
    void SigFolderAdd(QString id, QString pid);
    void SigNotice(QString text);
    // A finished download to open; connected to OpenFile.
    void SigOpenFile(QString path);

public slots:
    void DueTask();
    void OpenFile(QString path);

private slots:
    // GUI thread, queued by DirectionFreed.
    void DueTaskUnlessHeld();

private:
    explicit QRZWorkingThreadMgr(QObject* parent);
    // Whether a task was taken (and started, or given back because its direction is busy).
    bool TakeAndStart(bool downloads);
    // Any thread: starts the ticks again, on the GUI thread, unless they run already.
    void Wake();
    void StopTicking();
    // Starts the worker unless one of its direction runs; the test and the entry share the lock.
    template <typename Worker, typename Map>
    void StartOnePerDirection(Map& running, const _TaskInfo& task);
    bool AnyTaskRow() const;
    // Any thread: a worker of a direction has gone; the next task of the queue is taken at once.
    void DirectionFreed();

    QTimer* taskTimer = nullptr;
    std::atomic<bool> ticking{true};  // the timer runs, or its start is on its way
    std::atomic<bool> expiryTold{false};
    bool held = false;
    // The interfaces are used only while their objects live.
    RZTransferPane* fileView = nullptr;
    QPointer<QObject> fileViewObject;
    QPointer<QObject> folderTreeObject;
    FileOpener fileOpener;
    std::map<int, QUploadThread*> upLoadThreadMap;
    std::map<int, QDownLoadThread*> downLoadThreadMap;
    mutable QMutex threadMapMutex;
};
