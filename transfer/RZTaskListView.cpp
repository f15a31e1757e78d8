/*
 * Keeps a tree of rows in step with one map of the task display model. The ticker calls
 * FreshShowTask, which copies the map, adds rows for new keys up to a cap per refresh, updates
 * each row's bar and link, then drops rows whose keys left the map. The rows map finds rows by
 * key; the header row sits first and has no entry there. Subclasses supply the map, its revision
 * and the reactions to failures, counts and removals.
 */
#include "RZTaskListView.h"

#include "QTaskContrlLabel.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZScrollBarStyle.h"
#include "RZTaskDispTicker.h"
#include "RZTaskViewWidget.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTimer>
#include <vector>

namespace {

const char kFallbackIcon[] = ":/RezmoDesk/image/upLoading.ico";
const char kHeaderStyle[] =
    "QHeaderView::section{background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white ,stop:1 #f0f1f4);"
    "color: black;padding-left: 4px;height:20px;border: 1px solid rgb(193,193,193);}"
    "QHeaderView::section:checked{background-color: red;}QHeaderView::down-arrow {image: url(down_arrow.png);}"
    "QHeaderView::up-arrow {image: url(up_arrow.png);}";
constexpr int kNameWidth = 500;
constexpr int kSizeWidth = 80;
constexpr int kStateWidth = 100;
constexpr int kRowIconSize = 20;
// Beyond this many rows leaving at once, one rebuild is cheaper than removing them one by one.
constexpr size_t kRowsRemovedOneByOne = 32;

// The progress is a fraction that is truncated, not rounded: 0.456 gives 45.
int PercentOf(float progress) { return static_cast<int>(progress * 100); }

}  // namespace

const char RZTaskListView::kHeaderText[] = "待处理的任务";

RZTaskListView::RZTaskListView(const Direction& direction, QWidget* parent)
    : QTreeWidget(parent), direction(direction)
{
    setColumnCount(4);
    setHeaderLabels({"文件路径", "文件大小", "状态", "操作"});
    setColumnWidth(NameColumn, kNameWidth);
    setColumnWidth(SizeColumn, kSizeWidth);
    setColumnWidth(StateColumn, kStateWidth);
    setColumnWidth(LinkColumn, direction.linkColumnWidth);
    setSortingEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIconSize(QSize(kRowIconSize, kRowIconSize));
    header()->setStyleSheet(kHeaderStyle);
    ApplySharedScrollBarStyle(this);
    BuildHeaderRow();

    // The ticker sleeps while MapRevision stays put. The refresh returns rowsPending, so a refresh
    // held back by the cap is followed at once by another.
    ticker = new RZTaskDispTicker(
        direction.refreshMs, [this] { return MapRevision(); },
        [this] {
            FreshShowTask();
            return rowsPending;
        },
        this);
}

QTimer* RZTaskListView::RefreshTimer() const { return ticker->Timer(); }

RZFileView* RZTaskListView::Pane() const { return panel ? panel->GetFileView() : nullptr; }

RZMyMainWindow* RZTaskListView::MainWindow() const
{
    RZFileView* pane = Pane();
    return pane ? pane->GetMainWidget() : nullptr;
}

void RZTaskListView::BuildHeaderRow()
{
    // Created before any task row, so it stays the first top-level item, which RebuildRows relies
    // on.
    auto* header = new QTreeWidgetItem(this);
    header->setText(NameColumn, QString::fromUtf8(kHeaderText));
    header->setForeground(NameColumn, QColor(0, 85, 255));
    SetHeaderWidgets(header);
}

void RZTaskListView::SetHeaderWidgets(QTreeWidgetItem* header)
{
    // The cancel-all link gets an item that carries only this list's task type.
    _TaskDispModelItem none;
    none.type = direction.type;
    auto* link = new QTaskContrlLabel(none);
    link->setText("取消所有");
    link->SetCtrlText(QString::fromUtf8(direction.cancelAllCtrl));
    setItemWidget(header, LinkColumn, link);
}

QTreeWidgetItem* RZTaskListView::RowOfKey(const QString& key) const
{
    const auto it = rows.find(key);
    return it == rows.end() ? nullptr : it->second;
}

QProgressBar* RZTaskListView::ProgressBarOf(QTreeWidgetItem* row) const
{
    return row ? qobject_cast<QProgressBar*>(itemWidget(row, StateColumn)) : nullptr;
}

QTaskContrlLabel* RZTaskListView::LinkOf(QTreeWidgetItem* row) const
{
    return row ? qobject_cast<QTaskContrlLabel*>(itemWidget(row, LinkColumn)) : nullptr;
}

QString RZTaskListView::IconFile(const QString& name) const
{
    RZFileView* pane = Pane();
    if (!pane)
        return QString::fromUtf8(kFallbackIcon);
    QString copy = name;
    return pane->GetFileIconName(copy);
}

QTreeWidgetItem* RZTaskListView::AddRow(const _TaskDispModelItem& item)
{
    auto* row = new QTreeWidgetItem(this);
    row->setText(NameColumn, RZFileTexts::DisplayName(item.name));
    row->setText(SizeColumn, RZFileTexts::SizeText(item.sizeText));
    row->setIcon(NameColumn, QIcon(IconFile(item.name)));
    // The key stored in the row lets RebuildRows match a row it took out to its map entry.
    row->setData(NameColumn, kKeyRole, item.key);
    SetRowWidgets(row, item);
    rows[item.key] = row;
    return row;
}

void RZTaskListView::SetRowWidgets(QTreeWidgetItem* row, const _TaskDispModelItem& item)
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setStyleSheet(direction.progressStyle);
    bar->setValue(PercentOf(item.progress));
    if (direction.progressSize.isValid())
        bar->resize(direction.progressSize);
    setItemWidget(row, StateColumn, bar);

    _TaskDispModelItem kept = item;
    auto* link = new QTaskContrlLabel(kept);
    link->ShowCancel();
    setItemWidget(row, LinkColumn, link);
}

void RZTaskListView::ShowItemState(QTreeWidgetItem* row, const _TaskDispModelItem& item)
{
    QProgressBar* bar = ProgressBarOf(row);
    if (item.status != direction.failedStatus) {
        if (bar)
            bar->setValue(PercentOf(item.progress));
        return;
    }
    QTaskContrlLabel* link = LinkOf(row);
    // A link not yet showing the retry text marks a failure not shown before, so CheckNewFailure
    // runs once per failure rather than on every tick.
    if (link && link->text() != QStringLiteral("点击重试")) {
        CheckNewFailure(item);
        link->ShowRetry();
    }
    if (bar)
        bar->setValue(0);
    ResetProgress(item.key);
}

void RZTaskListView::FreshShowTask()
{
    CTaskDispModel::TaskDispMap current;
    CopyMap(current);

    int added = 0;
    // Cleared first; it is set again only if the cap holds back a new key on this pass.
    rowsPending = false;
    for (const auto& entry : current) {
        const _TaskDispModelItem& item = entry.second;
        QTreeWidgetItem* row = RowOfKey(entry.first);
        if (!row) {
            // Once the cap is reached, later new keys are skipped rather than ending the loop, so
            // rows that already exist past them still get their state.
            if (added == kMaxRowsAddedPerRefresh) {
                rowsPending = true;
                continue;
            }
            row = AddRow(item);
            ++added;
        }
        ShowItemState(row, item);
    }
    // The count is the map's size, which includes items still waiting for a row.
    ShowCount(static_cast<int>(current.size()));
    RemoveLeftRows(current);
}

void RZTaskListView::RemoveLeftRows(const CTaskDispModel::TaskDispMap& current)
{
    std::vector<QString> gone;
    // The header row has no entry in rows, so it is never listed as gone.
    for (const auto& entry : rows) {
        if (current.find(entry.first) == current.end())
            gone.push_back(entry.first);
    }
    if (gone.empty())
        return;
    // With 40 keys gone, 40 > 32 and the tree is rebuilt once; with 5 gone, each row is deleted on
    // its own.
    if (gone.size() > kRowsRemovedOneByOne) {
        RebuildRows(current);
    } else {
        for (const QString& key : gone) {
            delete rows[key];
            rows.erase(key);
        }
    }
    // Called once per pass that removed anything, whichever way was taken.
    RowsRemoved();
}

void RZTaskListView::RebuildRows(const CTaskDispModel::TaskDispMap& current)
{
    // Taking the rows out drops their widgets; the survivors get new ones showing their state.
    QList<QTreeWidgetItem*> taken = invisibleRootItem()->takeChildren();
    // The first child is the header, because BuildHeaderRow created it before any task row.
    QTreeWidgetItem* header = taken.isEmpty() ? nullptr : taken.takeFirst();
    QList<QTreeWidgetItem*> kept;
    if (header)
        kept << header;
    for (QTreeWidgetItem* row : taken) {
        const QString key = row->data(NameColumn, kKeyRole).toString();
        const auto it = current.find(key);
        if (it == current.end()) {
            rows.erase(key);
            delete row;
        } else {
            kept << row;
        }
    }
    // The header and the survivors go back in their earlier order.
    addTopLevelItems(kept);
    if (header)
        SetHeaderWidgets(header);
    // Starts at 1 to skip the header. Each survivor's key was found in current above, so at()
    // finds it.
    for (int i = 1; i < kept.size(); ++i) {
        const _TaskDispModelItem& item = current.at(kept[i]->data(NameColumn, kKeyRole).toString());
        SetRowWidgets(kept[i], item);
        // A failed row gets its retry link and empty bar directly, so CheckNewFailure is not
        // called again for it.
        if (item.status == direction.failedStatus) {
            LinkOf(kept[i])->ShowRetry();  // already reported when it first failed
            ProgressBarOf(kept[i])->setValue(0);
        }
    }
}
