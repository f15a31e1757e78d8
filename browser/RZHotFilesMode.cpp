#include "RZHotFilesMode.h"

#include "CRZDataMgr.h"
#include "RZBrowserPane.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileTexts.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFileOps.h"
#include "RZHotFilePageWidget.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

constexpr int kHotFilePageSize = 50;
constexpr int kHotFileLinkColumn = 4;

const char kHotFilesFailed[] = "热门文件列表获取失败,请稍后重试.";

}  // namespace

RZHotFilesMode::RZHotFilesMode(RZBrowserPane* pane, QStandardItemModel* rows)
    : QObject(pane->PaneWidget()), pane(pane), rows(rows)
{
}

void RZHotFilesMode::RefreshSpace()
{
    if (RZPaneWindow* window = pane->GetMainWidget())
        window->SetUseSpaceInfo();
}

void RZHotFilesMode::ListCategory(const QString& qsCateID)
{
    RZBusyOverlay busy(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));
    rows->removeRows(0, rows->rowCount());
    int total = 0;
    const bool listed = CRZDataMgr::InitInstance()->GetHotFileListWithCateFromServer(1, kHotFilePageSize, qsCateID, total) == 1;
    RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
    pager->ClearPages();
    pager->createScene(qsCateID, total, kHotFilePageSize);
    FillRows();
    busy.Close();
    if (!listed)
        emit SigNotice(QString::fromUtf8(kHotFilesFailed));
}

void RZHotFilesMode::ListPage(const QString& qsCateID, int page)
{
    RZBusyOverlay busy(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));
    rows->removeRows(0, rows->rowCount());
    int total = 0;
    const bool listed =
        CRZDataMgr::InitInstance()->GetHotFileListWithCateFromServer(page, kHotFilePageSize, qsCateID, total) == 1;
    FillRows();
    busy.Close();
    if (!listed)
        emit SigNotice(QString::fromUtf8(kHotFilesFailed));
}

void RZHotFilesMode::FillRows()
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    RZTreeView* rowView = pane->GetRowView();
    std::vector<QString> ids;
    std::map<QString, HotFileInfo> files;
    model->GetHotFileListVec(ids);
    model->GetHotFileList(files);
    const QString saveText = QCoreApplication::translate("RZFileView", RZHotFileOps::kSaveText);
    for (const QString& id : ids) {
        const auto found = files.find(id);
        if (found == files.end())
            continue;
        const HotFileInfo& hot = found->second;
        QStandardItem* nameItem = RZTreeView::ListedNameItem(pane->FileIcon(hot.name), hot.name, hot.id);
        rows->appendRow({nameItem, RZTreeView::FixedItem(hot.size), RZTreeView::FixedItem(hot.count),
                         RZTreeView::FixedItem(RZFileTexts::TimeText(hot.ctime)), RZTreeView::FixedItem(QString())});

        auto* link = new RZHotFileCtrlLabel(rowView);
        link->SetCtrlText(saveText);
        link->SetTreeView(rowView);
        link->SetModeIndex(nameItem->index());
        rowView->setIndexWidget(rows->index(nameItem->row(), kHotFileLinkColumn), link);
    }
}

void RZHotFilesMode::Save()
{
    std::vector<QString> ids;
    pane->GetSelFileIDs(ids);
    // Keyed by the id the user chose: the request hands back the copy's id in its place.
    std::map<QString, QString> status;
    for (const QString& id : ids)
        status[id] = RZHotFileOps::StatusText(RZDiskOps::SaveHotFile(id).code);
    if (RZTreeView* rowView = pane->GetRowView())
        rowView->SetHotFileSaveStatus(status);
    RefreshSpace();
}
