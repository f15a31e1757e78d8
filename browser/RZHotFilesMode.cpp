/*
 * Runs the hot-files view of a browser pane. It fetches the category map and pages of hot files
 * through RZGuiWait, fills the pane's row model with one row and one save link per file, sets up
 * the pager for a new category, and saves the selected hot files. Each fetch takes a ticket from a
 * counter and drops its result if a newer fetch, a change of view or an abandoned wait came in the
 * meantime. A request that arrives while a wait is running is put off through ListLater, and only
 * the last such request is listed.
 */
#include "RZHotFilesMode.h"

#include "CRZDataMgr.h"
#include "RZBrowserPane.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileTexts.h"
#include "RZGuiWait.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFileOps.h"
#include "RZHotFilePageWidget.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <utility>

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

bool RZHotFilesMode::ShowsHotFiles() const { return pane->GetViewType() == ViewShow_HotFiles; }

bool RZHotFilesMode::ListCategories()
{
    // This is the ticket: a listing started during the wait increments categories, and this
    // listing's result is then dropped.
    const unsigned listing = ++categories;
    CRZDataMgr::HotCategoryMap fetched;
    RZGuiWait::Run([&fetched] { return CRZDataMgr::FetchHotCategories(fetched); });
    if (listing != categories || !ShowsHotFiles() || RZGuiWait::Abandoned())
        return false;
    CRZDataMgr::InitInstance()->SetHotCategories(std::move(fetched));
    return true;
}

bool RZHotFilesMode::FetchPage(int page, const QString& cateId, int& total, bool& listed)
{
    const unsigned listing = ++pages;
    CRZDataMgr::HotFilePage fetched;
    // total goes in as the default count; it is copied back whenever the result still counts,
    // whether or not the fetch itself succeeded.
    fetched.total = total;
    // listed reports the fetch's own success, while the return value says whether the result still
    // counts.
    listed = RZGuiWait::Run([&fetched, page, cateId] {
        return CRZDataMgr::FetchHotFilePage(page, kHotFilePageSize, cateId, fetched) == 1;
    });
    // A later page, or another list, came while this one waited: its rows stay.
    if (listing != pages || !ShowsHotFiles() || RZGuiWait::Abandoned())
        return false;
    total = fetched.total;
    CRZDataMgr::InitInstance()->SetHotFilePage(std::move(fetched));
    return true;
}

bool RZHotFilesMode::ListLater(const QString& cateId, int page)
{
    if (!RZGuiWait::Waiting())
        return false;
    // Asked for while another call waits (a queued signal): a page that call brings is not put
    // over it, and the page asked for last is listed once no call waits.
    ++pages;
    // Only the last request is kept, so a second request before the wait ends overwrites the
    // first. ListCategory passes page 0 to ask for a whole category.
    later = {cateId, page};
    RZGuiWait::WhenFree(this, "page", [this] {
        // The request is taken out before listing, so a request made during that listing can store
        // itself again.
        const Later asked = std::exchange(later, {});
        if (!ShowsHotFiles())
            return;
        if (asked.page == 0)
            ListCategory(asked.cateId);
        else
            ListPage(asked.cateId, asked.page);
    });
    return true;
}

void RZHotFilesMode::ListCategory(const QString& qsCateID)
{
    if (ListLater(qsCateID, 0))
        return;
    RZBusyOverlay busy(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));
    // Rows are removed before the fetch, so a dropped fetch leaves the list empty.
    rows->removeRows(0, rows->rowCount());
    int total = 0;
    bool listed = false;
    if (!FetchPage(1, qsCateID, total, listed))
        return;
    RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
    // A new category restarts the pager at group 0, with its first page marked current.
    pager->ClearPages();
    pager->createScene(qsCateID, total, kHotFilePageSize);
    FillRows();
    busy.Close();
    if (!listed)
        emit SigNotice(QString::fromUtf8(kHotFilesFailed));
}

void RZHotFilesMode::ListPage(const QString& qsCateID, int page)
{
    if (ListLater(qsCateID, page))
        return;
    RZBusyOverlay busy(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));
    rows->removeRows(0, rows->rowCount());
    int total = 0;
    bool listed = false;
    if (!FetchPage(page, qsCateID, total, listed))
        return;
    // A page of the same category leaves the pager's group and labels as they are.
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
    // Rows follow the order of ids; an id with no entry in the file map is skipped.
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
        // The link keeps the index of the name cell in column 0, although the link itself sits in
        // column 4.
        link->SetModeIndex(nameItem->index());
        rowView->setIndexWidget(rows->index(nameItem->row(), kHotFileLinkColumn), link);
    }
}

void RZHotFilesMode::Save()
{
    std::vector<QString> ids;
    pane->GetSelFileIDs(ids);
    std::vector<RZDiskOps::HotCopy> copies;
    for (const QString& id : ids)
        copies.push_back(RZDiskOps::HotFileToSave(id));
    std::vector<RZDiskOps::Outcome> saved;
    if (!copies.empty()) {
        // All saves run inside one wait, and the outcomes line up with copies by position.
        saved = RZGuiWait::Run([&copies] {
            std::vector<RZDiskOps::Outcome> outcomes;
            for (const RZDiskOps::HotCopy& copy : copies)
                outcomes.push_back(RZDiskOps::SendSaveHotFile(copy));
            return outcomes;
        });
        if (RZGuiWait::Abandoned())
            return;  // the session ends: nothing of the call is kept
    }
    // Keyed by the id the user chose: the request hands back the copy's id in its place.
    std::map<QString, QString> status;
    // With no selection this loop does nothing, and SetHotFileSaveStatus, if it is called, gets an
    // empty map.
    for (size_t k = 0; k < copies.size(); ++k) {
        RZDiskOps::ApplySaveHotFile(saved[k]);
        status[copies[k].id] = RZHotFileOps::StatusText(saved[k].code);
    }
    // The links by id, and only while the hot files show: another list has none.
    RZTreeView* rowView = pane->GetRowView();
    if (rowView && ShowsHotFiles())
        rowView->SetHotFileSaveStatus(status);
    RefreshSpace();
}
