#include "RZRecycleBinMode.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"
#include "RZBrowserPane.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileTexts.h"
#include "RZGuiWait.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <QStandardItemModel>

namespace {

constexpr int kRecyclePageSize = 5000;  // the whole bin in one answer

const char kRecycleListFailed[] = "回收站列表获取失败,请稍后重试.";
const char kClearRecycleKey[] = "清空回收站";
const char kPurgeQuestion[] = "是否彻底删除文件?此操作不能还原";
const char kClearQuestion[] = "确认要永久删除回收站文件？";

bool Confirm(const QString& question)
{
    RZFileContolMessageDlg ask(question, MessageIcon_Ask, nullptr);
    return ask.exec() == 1;
}

}  // namespace

RZRecycleBinMode::RZRecycleBinMode(RZBrowserPane* pane, QStandardItemModel* rows, QRZToolBarWidget* toolBar)
    : QObject(pane->PaneWidget()), pane(pane), rows(rows), toolBar(toolBar)
{
}

void RZRecycleBinMode::RefreshSpace()
{
    if (RZPaneWindow* window = pane->GetMainWidget())
        window->SetUseSpaceInfo();
}

bool RZRecycleBinMode::ShowsBin() const { return pane->GetViewType() == ViewShow_Recycle; }

bool RZRecycleBinMode::List()
{
    const unsigned listing = ++listings;
    CRZDataMgr::RecycleList list;
    const bool listed = RZGuiWait::Run([&list] {
        return CRZDataMgr::FetchRecycleList(1, kRecyclePageSize, list) == 1;
    });
    if (RZGuiWait::Abandoned())
        return false;  // the session ends: nothing of the call is kept
    // A later listing, or another list, came while this one waited: its rows stay.
    if (listing != listings || !ShowsBin())
        return false;
    CRZDataMgr::InitInstance()->SetRecycleList(std::move(list));
    // A bin that could not be listed is not an empty bin: the user is told, and what was
    // not seen cannot be emptied.
    if (listed) {
        FillRows();
    } else {
        toolBar->SetToolBtStatus(QString::fromUtf8(RZKeys::ToolClearRecycle), false);
        emit SigNotice(QString::fromUtf8(kRecycleListFailed));
    }
    return true;
}

void RZRecycleBinMode::FillRows()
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
            RZTreeView::ListedNameItem(isDir ? pane->FolderIcon() : pane->FileIcon(entry.name), entry.name, entry.id);
        rows->appendRow({nameItem, RZTreeView::FixedItem(entry.size),
                         RZTreeView::FixedItem(isDir ? pane->FolderTypeText() : RZFileTexts::DisplayName(RZFileTexts::TypeText(entry.name))),
                         RZTreeView::FixedItem(RZFileTexts::TimeText(entry.dtime))});
    }
    if (ids.empty())
        toolBar->SetToolBtStatus(QString::fromUtf8(kClearRecycleKey), false);
}

void RZRecycleBinMode::DisableClearWhenBinEmpty()
{
    std::vector<QString> ids;
    CRZDataMgr::InitInstance()->GetRecycelFileVList(ids);
    if (ids.empty())
        toolBar->SetToolBtStatus(RZKeys::ToolClearRecycle, false);
}

void RZRecycleBinMode::Restore()
{
    std::vector<QString> ids;
    pane->GetSelFileIDs(ids);
    RZBusyOverlay busy;  // closed also when it was not shown
    if (!ids.empty())
        busy.Show(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));

    // The entries are taken before the wait and the model follows after it: the bin's list
    // is the GUI thread's.
    const std::vector<RZDiskOps::BinEntry> entries = RZDiskOps::BinEntries(ids);
    RZDiskOps::Batch batch;
    if (!entries.empty())
        batch = RZGuiWait::Run([&entries] { return RZDiskOps::SendRestore(entries); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    RZDiskOps::ApplyRestore(batch);

    const bool binShown = ShowsBin();
    bool restored = false;
    for (const RZDiskOps::Outcome& entry : batch.items) {
        emit SigNotice(RZDiskOps::NoticeText(entry.notice));
        if (entry.Done()) {
            // By id, and only in the bin: another list shown meanwhile keeps its rows.
            if (binShown)
                pane->GetRowView()->DelFile(entry.record.id);
            restored = true;
        }
    }
    if (restored)
        emit SigFreshAllOnly();
    DisableClearWhenBinEmpty();
}

void RZRecycleBinMode::Purge()
{
    std::vector<QString> ids;
    pane->GetSelFileIDs(ids);
    if (!ids.empty() && Confirm(QString::fromUtf8(kPurgeQuestion))) {
        RZBusyOverlay busy(pane->GetMainWidget(), QString::fromUtf8(QWaitMessageWidget::kWaitText));
        const std::vector<RZDiskOps::BinEntry> entries = RZDiskOps::BinEntries(ids);
        const RZDiskOps::Batch batch =
            RZGuiWait::Run([&entries] { return RZDiskOps::SendPurge(entries); });
        if (RZGuiWait::Abandoned())
            return;  // the session ends: nothing of the call is kept
        RZDiskOps::ApplyPurge(batch);
        if (ShowsBin()) {
            for (const QString& id : batch.DoneIds())
                pane->GetRowView()->DelFile(id);
        }
        busy.Close();
        RefreshSpace();
    }
    DisableClearWhenBinEmpty();
}

void RZRecycleBinMode::Empty()
{
    if (!Confirm(QString::fromUtf8(kClearQuestion)))
        return;
    const RZDiskOps::Outcome cleared = RZGuiWait::Run([] { return RZDiskOps::EmptyBin(); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is kept
    // The rows and the tool bar are another list's when the pane left the bin meanwhile.
    if (cleared.Done() && ShowsBin())
        rows->removeRows(0, rows->rowCount());
    RefreshSpace();
    if (!cleared.Done()) {
        // Nothing was emptied: the rows and the button stay, the user is told.
        emit SigNotice(RZDiskOps::NoticeText(cleared.notice));
        return;
    }
    if (ShowsBin())
        toolBar->SetToolBtStatus(RZKeys::ToolClearRecycle, false);
}
