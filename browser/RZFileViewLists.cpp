// The file pane's lists from the service: the full refresh of the disk, the recycle bin, the
// hot-file pages with their save links, and saving hot files into the own disk.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileItemModel.h"
#include "RZFileTexts.h"
#include "RZFolderTree.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFileOps.h"
#include "RZHotFilePageWidget.h"
#include "RZListView.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

constexpr int kHotFilePageSize = 50;
constexpr int kHotFileLinkColumn = 4;
const char kRootId[] = "0";
const char kFreshText[] = "     刷新中...";
const char kClearRecycleKey[] = "清空回收站";

const char kFreshFailed[] = "刷新失败,显示的仍是刷新前的内容,请稍后重试.";
const char kHotFilesFailed[] = "热门文件列表获取失败,请稍后重试.";

// The name cell of a bin or hot-file row: neither renamed nor dragged.
QStandardItem* ListedNameItem(const QIcon& icon, const QString& name, const QString& id)
{
    auto* item = new QStandardItem(icon, RZFileTexts::DisplayName(name));
    item->setData(id, RZTreeView::kIdRole);
    item->setEditable(false);
    item->setDragEnabled(false);
    return item;
}

}  // namespace

void RZFileView::Notify(const QString& text)
{
    if (text.isEmpty())
        return;  // an outcome with nothing to tell
    lastNotice = text;
    if (mainWindow)
        mainWindow->ShowIconMessage(QString::fromUtf8(RZPaneWindow::kNoticeTitle), text);
}

void RZFileView::StartFresh()
{
    if (refreshing)
        return;
    RZFolderTree* tree = mainWindow ? mainWindow->FolderTree() : nullptr;
    iconView->setEnabled(false);
    rowView->setEnabled(false);
    if (tree)
        tree->setEnabled(false);
    RZBusyOverlay busy(mainWindow, QString::fromUtf8(kFreshText));
    refreshing = true;

    // The disk is swapped only for a complete one: a listing that fails half way would
    // otherwise leave the user with part of the disk and no word of it.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    if (model->ReloadServerFileMap() == 1) {
        FileInfo current;
        if (!model->GetFileInfo(model->GetCurrentDirID(), current))
            model->SetCurrentDirID(kRootId);
        busy.HandOver();
        emit SigFreshAll();  // the tree rebuilds, lists the current folder and closes the overlay
    } else {
        busy.Close();
        Notify(QString::fromUtf8(kFreshFailed));
    }

    refreshing = false;
    iconView->setEnabled(true);
    rowView->setEnabled(true);
    if (tree)
        tree->setEnabled(true);
    toolBar->setEnabled(true);
}

void RZFileView::LoadRacycleFiles()
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    std::map<QString, RacycleFileInfo> entries;
    std::vector<QString> ids;
    model->GetRecycelFileList(entries);
    model->GetRecycelFileVList(ids);
    for (const QString& id : ids) {
        const auto found = entries.find(id);
        if (found == entries.end())
            continue;
        const RacycleFileInfo& entry = found->second;
        const bool isDir = entry.size.isEmpty();
        QStandardItem* nameItem =
            ListedNameItem(isDir ? icons.Icon(QString(kFolderIcon)) : FileIcon(entry.name), entry.name, entry.id);
        rowModel->appendRow({nameItem, RZTreeView::FixedItem(entry.size),
                             RZTreeView::FixedItem(isDir ? QString::fromUtf8(kFolderType) : RZFileTexts::DisplayName(RZFileTexts::TypeText(entry.name))),
                             RZTreeView::FixedItem(RZFileTexts::TimeText(entry.dtime))});
    }
    if (ids.empty())
        toolBar->SetToolBtStatus(QString::fromUtf8(kClearRecycleKey), false);
}

void RZFileView::LoadHotFilesWithCate(QString qsCateID)
{
    RZBusyOverlay busy(mainWindow, QString::fromUtf8(QWaitMessageWidget::kWaitText));
    RemoveAllRows();
    int total = 0;
    const bool listed = CRZDataMgr::InitInstance()->GetHotFileListWithCateFromServer(1, kHotFilePageSize, qsCateID, total) == 1;
    RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
    pager->ClearPages();
    pager->createScene(qsCateID, total, kHotFilePageSize);
    LoadHotFiles();
    busy.Close();
    if (!listed)
        Notify(QString::fromUtf8(kHotFilesFailed));
}

void RZFileView::LoadHotFilesWithCateAndPageNum(QString qsCateID, int page)
{
    RZBusyOverlay busy(mainWindow, QString::fromUtf8(QWaitMessageWidget::kWaitText));
    RemoveAllRows();
    int total = 0;
    const bool listed =
        CRZDataMgr::InitInstance()->GetHotFileListWithCateFromServer(page, kHotFilePageSize, qsCateID, total) == 1;
    LoadHotFiles();
    busy.Close();
    if (!listed)
        Notify(QString::fromUtf8(kHotFilesFailed));
}

void RZFileView::LoadHotFiles()
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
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
        QStandardItem* nameItem = ListedNameItem(FileIcon(hot.name), hot.name, hot.id);
        rowModel->appendRow({nameItem, RZTreeView::FixedItem(hot.size), RZTreeView::FixedItem(hot.count),
                             RZTreeView::FixedItem(RZFileTexts::TimeText(hot.ctime)), RZTreeView::FixedItem(QString())});

        auto* link = new RZHotFileCtrlLabel(rowView);
        link->SetCtrlText(saveText);
        link->SetTreeView(rowView);
        link->SetModeIndex(nameItem->index());
        rowView->setIndexWidget(rowModel->index(nameItem->row(), kHotFileLinkColumn), link);
    }
}

void RZFileView::SaveHotFiles()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    // Keyed by the id the user chose: the request hands back the copy's id in its place.
    std::map<QString, QString> status;
    for (const QString& id : ids)
        status[id] = RZHotFileOps::StatusText(RZDiskOps::SaveHotFile(id).code);
    if (rowView)
        rowView->SetHotFileSaveStatus(status);
    RefreshSpace();
}
