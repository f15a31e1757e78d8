/*
 * A clickable label on a task row that cancels or retries. ShowCancel and ShowRetry set both the
 * visible text and ctrlText, and a left click dispatches on ctrlText to the queue, the display
 * model and the dispatcher. Retry puts the task back to waiting and turns the label into a cancel
 * link.
 */
#include "QTaskContrlLabel.h"

#include "CRZTaskQueMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZFileView.h"
#include "RZTaskViewWidget.h"

#include <QMouseEvent>
#include <QResizeEvent>

const char QTaskContrlLabel::kLinkStyle[] = "color: rgb(0, 85, 255);\nfont: 75 11pt 宋体;\ntext-decoration: underline;";
const char QTaskContrlLabel::kRetryStyle[] = "color: #FF0000;\nfont: 75 11pt 宋体;\ntext-decoration: underline;";

// Holds a reference to the row's item, so the item must outlive the label.
QTaskContrlLabel::QTaskContrlLabel(_TaskDispModelItem& item, QWidget* parent) : QLabel(parent), item(item)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(kLinkStyle);
}

void QTaskContrlLabel::ShowRetry()
{
    setText("点击重试");
    ctrlText = "重试";
    setStyleSheet(kRetryStyle);
}

void QTaskContrlLabel::ShowCancel()
{
    setText("取消");
    // Download rows cancel a download; any other row type cancels an upload.
    ctrlText = item.type == TaskType_DownLoad ? "取消下载" : "取消上传";
    setStyleSheet(kLinkStyle);
}

void QTaskContrlLabel::resizeEvent(QResizeEvent* event)
{
    // The width stays pinned to kWidth; only the height follows the layout.
    if (width() != kWidth)
        resize(kWidth, event->size().height());
    QLabel::resizeEvent(event);
}

void QTaskContrlLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    CTaskDispModel* display = CTaskDispModel::Instance();
    QRZWorkingThreadMgr* dispatcher = QRZWorkingThreadMgr::InitStatnce();
    // The key is read as a decimal task number; a key that does not parse gives 0.
    const int id = static_cast<int>(item.key.toUInt());
    // Queue first, then the display, then the worker: a stopped worker finds its task gone.
    if (ctrlText == QStringLiteral("取消所有上传")) {
        CancelPendingUploads();
        queue->ClearAllUploadTask();
        display->ClearAllUpLoadTask();
        dispatcher->StopCurrentUpLoadTask();
    } else if (ctrlText == QStringLiteral("取消上传")) {
        queue->EraseDueingTask(id);
        display->EraseUpLoadItem(item.key);
        dispatcher->StopUpLoadTask(item.key);
    } else if (ctrlText == QStringLiteral("取消所有下载")) {
        queue->ClearAllDownLoadTask();
        display->ClearAllDownLoadTask();
        dispatcher->StopCurrentDownLoadTask();
    } else if (ctrlText == QStringLiteral("取消下载")) {
        queue->EraseDueingTask(id);
        display->EraseDownLoadItem(item.key);
        dispatcher->StopDownLoadTask(item.key);
    } else if (ctrlText == QStringLiteral("重试")) {
        Retry();
    }
}

void QTaskContrlLabel::CancelPendingUploads()
{
    // A folder walk still queueing would refill the list just emptied.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        // Stops at the nearest RZTaskViewWidget ancestor, whether or not it has a file view.
        if (auto* panel = qobject_cast<RZTaskViewWidget*>(up)) {
            if (RZFileView* pane = panel->GetFileView())
                pane->CancelPendingUploads();
            return;
        }
    }
}

void QTaskContrlLabel::Retry()
{
    // The label turns back into a cancel link at once, before the queue takes the task again.
    ShowCancel();
    _TaskInfo task;
    task.id = static_cast<int>(item.key.toUInt());
    CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
    CTaskDispModel::Instance()->UpdateUploadTaskStatus(item.key, TaskStatus_Waiting);
    CTaskDispModel::Instance()->UpdateDownloadTaskStatus(item.key, TaskStatus_Waiting);
}
