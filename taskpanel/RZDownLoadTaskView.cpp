/*
 * The download side of RZTaskListView: it supplies the download map, the progress reset, the
 * failure check and the count label. The Direction table holds the refresh interval, link column
 * width, cancel-all text, failed status, bar style and revision getter.
 */
#include "RZDownLoadTaskView.h"

#include "RZAppStausInfoMgr.h"
#include "RZLook.h"
#include "RZTaskPanelWindow.h"
#include "RZTaskViewWidget.h"

#include <QFileInfo>

namespace {

const RZTaskListView::Direction kDownload = {
    TaskType_DownLoad,
    RZDownLoadTaskView::kRefreshMs,
    70,
    "取消所有下载",
    TaskStatus_DownLoadFailed,
    RZLook::ProgressBar::Plain,
    &CTaskDispModel::DownLoadRevision,
};

}  // namespace

RZDownLoadTaskView::RZDownLoadTaskView(QWidget* parent) : RZTaskListView(kDownload, parent) {}

void RZDownLoadTaskView::CopyMap(CTaskDispModel::TaskDispMap& out)
{
    // Fills out with a copy of the model's download map.
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(out);
}

void RZDownLoadTaskView::ResetProgress(const QString& key)
{
    // A failed row shows 0%, so the model's progress for that key is reset to match.
    CTaskDispModel::Instance()->UpdateDownLoadItemProcess(key, 0, QString());
}

void RZDownLoadTaskView::CheckNewFailure(const _TaskDispModelItem&)
{
    RZTaskPanelWindow* window = MainWindow();
    if (!window)
        return;
    QString path;
    RZAppStausInfoMgr::InitInstance()->GetDefaultPath(path);
    // Warns only when the default path is set (neither empty nor "0") and no longer exists.
    if (!path.isEmpty() && path != QLatin1String("0") && !QFileInfo::exists(path))
        window->ShowIconMessage(RZTaskPanelWindow::kNoticeTitle, "默认下载目录已经不存在,文件下载不成功.\n请重新设置.");
}

void RZDownLoadTaskView::ShowCount(int count)
{
    if (RZTaskViewWidget* panel = Panel())
        panel->SetDownloadStatus(count > 0 ? QString("下载:%1").arg(count) : QString("下载"));
}
