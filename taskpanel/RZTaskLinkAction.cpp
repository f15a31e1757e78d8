/*
 * Maps a link's control text to calls on the task queue, the display model and the work
 * dispatcher, in that order. The cancel-all branches clear a whole direction, the single cancels
 * erase one task by key, and retry sets a task back to waiting. Any other text does nothing.
 */
#include "RZTaskLinkAction.h"

#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZTaskPanelPane.h"
#include "RZTaskViewWidget.h"

namespace RZTaskLinkAction {

QString CancelCtrl(EnumTaskType type)
{
    // Any type other than download gets the upload text.
    return QString::fromUtf8(type == TaskType_DownLoad ? "取消下载" : "取消上传");
}

namespace {

void Retry(const QString& key)
{
    _TaskInfo task;
    // The key is parsed as unsigned; a non-numeric key yields 0.
    task.id = static_cast<int>(key.toUInt());
    CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
    // Whichever map holds the key gets its item back to waiting.
    CTaskDispModel::Instance()->UpdateUploadTaskStatus(key, TaskStatus_Waiting);
    CTaskDispModel::Instance()->UpdateDownloadTaskStatus(key, TaskStatus_Waiting);
}

}  // namespace

void Run(const QString& ctrlText, const QString& key, RZTaskViewWidget* panel)
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    CTaskDispModel* display = CTaskDispModel::Instance();
    QRZWorkingThreadMgr* dispatcher = QRZWorkingThreadMgr::InitStatnce();
    // Only the single-cancel branches use id; the cancel-all links pass an empty key.
    const int id = static_cast<int>(key.toUInt());
    if (ctrlText == QStringLiteral("取消所有上传")) {
        // A folder walk still queueing would refill the list just emptied.
        if (RZTaskPanelPane* pane = panel ? panel->GetFileView() : nullptr)
            pane->CancelPendingUploads();
        queue->ClearAllUploadTask();
        display->ClearAllUpLoadTask();
        dispatcher->StopCurrentUpLoadTask();
    } else if (ctrlText == QStringLiteral("取消上传")) {
        // The queue entry goes first, so the stopped worker finds no task to go on with.
        queue->EraseDueingTask(id);
        display->EraseUpLoadItem(key);
        dispatcher->StopUpLoadTask(key);
    } else if (ctrlText == QStringLiteral("取消所有下载")) {
        queue->ClearAllDownLoadTask();
        display->ClearAllDownLoadTask();
        dispatcher->StopCurrentDownLoadTask();
    } else if (ctrlText == QStringLiteral("取消下载")) {
        queue->EraseDueingTask(id);
        display->EraseDownLoadItem(key);
        dispatcher->StopDownLoadTask(key);
    } else if (ctrlText == QString::fromUtf8(kRetryCtrl)) {
        // The link was already switched back to cancel by the caller; this only changes the task's
        // status.
        Retry(key);
    }
}

}  // namespace RZTaskLinkAction
