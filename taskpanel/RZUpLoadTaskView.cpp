/*
 * Adapts the shared RZTaskListView to uploads by passing its Direction settings and overriding its
 * hooks. These copy the upload map, reset an item's progress, warn when a failure may come from
 * full space, put the count on the upload button and refresh the used space.
 */
#include "RZUpLoadTaskView.h"

#include "RZAppStausInfoMgr.h"
#include "RZLook.h"
#include "RZTaskPanelWindow.h"
#include "RZTaskViewWidget.h"

namespace {

// The fields are given by position, so their order must match the declaration of Direction.
const RZTaskListView::Direction kUpload = {
    TaskType_UpLoad,
    RZUpLoadTaskView::kRefreshMs,
    30,
    "取消所有上传",
    TaskStatus_UpLoadFailed,
    RZLook::ProgressBar::Upload,
    &CTaskDispModel::UpLoadRevision,
};

}  // namespace

RZUpLoadTaskView::RZUpLoadTaskView(QWidget* parent) : RZTaskListView(kUpload, parent) {}

void RZUpLoadTaskView::CopyMap(CTaskDispModel::TaskDispMap& out) { CTaskDispModel::Instance()->GetUpLoadTaskDispMap(out); }

void RZUpLoadTaskView::ResetProgress(const QString& key)
{
    CTaskDispModel::Instance()->UpdateUploadItemProcess(key, 0, QString());
}

void RZUpLoadTaskView::CheckNewFailure(const _TaskDispModelItem& item)
{
    RZTaskPanelWindow* window = MainWindow();
    if (!window)
        return;
    qint64 used = 0;
    qint64 total = 0;
    RZAppStausInfoMgr::InitInstance()->GetUserSpaceInfo(used, total);
    const qint64 size = item.sizeText.toUInt();  // 0 when it is no 32-bit number
    // With 900 used, a total of 1000 and a size of 200, the sum of 1100 exceeds the total and the
    // message shows.
    if (used + size > total)
        window->ShowIconMessage(RZTaskPanelWindow::kNoticeTitle, "您的Rezmo空间不足,上传失败!");
}

void RZUpLoadTaskView::ShowCount(int count)
{
    if (RZTaskViewWidget* panel = Panel())
        panel->SetUploadStatus(count > 0 ? QString("上传:%1").arg(count) : QString("上传"));
}

void RZUpLoadTaskView::RowsRemoved()
{
    // A finished upload changes the used space.
    if (RZTaskPanelWindow* window = MainWindow())
        window->SetUseSpaceInfo();
}
