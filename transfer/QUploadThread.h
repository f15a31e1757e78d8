#pragma once
// Carries out one upload task on a pool thread: creates a folder on the service, or uploads a
// local file (sign, storage POST, confirmation), then records the result in the data model, the
// file pane (through the dispatcher) and the display model.
#include "QRZTaskWorker.h"

#include <QString>

class QUploadThread : public QRZTaskWorker {
public:
    // A folder the service refuses, or gives no usable answer for, is given up after this many
    // attempts, each after the queue's pause; then it and everything queued into it fail, and
    // the user is told once.
    static constexpr int kMaxFolderCreateAttempts = 5;
    static constexpr char kFolderFailedText[] = "文件夹\"%1\"创建失败,其中的文件未能上传,请稍后重试.";

    QUploadThread(QRZWorkingThreadMgr* mgr, const _TaskInfo& task);
    ~QUploadThread() override;
    void run() override;

private:
    void CreateFolder();
    void UploadFile();
    // The creation was answered "name taken": the folder of that name in the destination
    // becomes the task's folder, as a made one would. False when none is found (the model
    // does not know it and the destination's listing failed or names no such folder).
    bool TakeExistingFolder(const QString& name);
    // Finds the destination folder's id by serverPath when pid is empty. False when the task
    // ended here (requeued to wait for its folder, or failed because it will never come).
    bool ResolveDestination();
    void MarkFailed();
    // The folder will not be made: it and the uploads queued into it fail; the user is told.
    void GiveUpFolder();
    // The answer was 702: renew and requeue, or fail once the renewals are spent.
    void TokenExpired();

    QString pid;  // the worker's own copy of the destination folder id
};
