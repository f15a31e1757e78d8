#include "RZTaskListView.h"

#include "QTaskContrlLabel.h"
#include "RZFileTexts.h"
#include "RZLook.h"
#include "RZScrollBarStyle.h"
#include "RZTaskDispTicker.h"
#include "RZTaskLinkAction.h"
#include "RZTaskPanelPane.h"
#include "RZTaskRowDelegate.h"
#include "RZTaskViewWidget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>
#include <unordered_set>

namespace {

const char* const kFallbackIcon = RZLook::App::TransferIcon;
constexpr int kNameWidth = 500;
// The least a narrow list leaves the names.
constexpr int kMinNameWidth = 120;
constexpr int kSizeWidth = 80;
constexpr int kStateWidth = 100;
constexpr int kRowIconSize = 20;
// Beyond this many rows leaving at once, one rebuild is cheaper than removing them one by one.
constexpr size_t kRowsRemovedOneByOne = 32;

int PercentOf(float progress) { return static_cast<int>(progress * 100); }

}  // namespace

const char RZTaskListView::kHeaderText[] = "待处理的任务";

RZTaskListView::RZTaskListView(const Direction& direction, QWidget* parent)
    : QTreeWidget(parent),
      direction(direction),
      cancelText(QString::fromUtf8(RZTaskLinkAction::kCancelText)),
      cancelCtrl(RZTaskLinkAction::CancelCtrl(direction.type)),
      delegate(new RZTaskRowDelegate(direction.progressStyle, this))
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
    setItemDelegate(delegate);
    viewport()->setMouseTracking(true);  // the pointing hand over the links
    header()->setStyleSheet(RZLook::TaskPanel::Header);
    ApplySharedScrollBarStyle(this);
    BuildHeaderRow();

    // The revision is read from other threads at any moment: it must not reach into the list.
    const auto revision = direction.revision;
    ticker = new RZTaskDispTicker(
        direction.refreshMs, [revision] { return (CTaskDispModel::Instance()->*revision)(); },
        [this] {
            FreshShowTask();
            return rowsPending;
        },
        this);
}

// The ticker goes before the list does: a change of the model made meanwhile (a worker's progress)
// would otherwise have it refresh a list that is partly gone.
RZTaskListView::~RZTaskListView() { delete ticker; }

QTimer* RZTaskListView::RefreshTimer() const { return ticker->Timer(); }

RZTaskPanelPane* RZTaskListView::Pane() const { return panel ? panel->GetFileView() : nullptr; }

RZTaskPanelWindow* RZTaskListView::MainWindow() const
{
    RZTaskPanelPane* pane = Pane();
    return pane ? pane->TaskPanelWindow() : nullptr;
}

void RZTaskListView::FitNameColumn()
{
    // The link column holds links as wide as a link label, whatever its own width.
    const int others = columnWidth(SizeColumn) + columnWidth(StateColumn) +
                       qMax(direction.linkColumnWidth, QTaskContrlLabel::kWidth);
    setColumnWidth(NameColumn, qBound(kMinNameWidth, viewport()->width() - others, kNameWidth));
}

bool RZTaskListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        FitNameColumn();
    return QTreeWidget::viewportEvent(event);
}

void RZTaskListView::BuildHeaderRow()
{
    auto* header = new QTreeWidgetItem(this);
    // Not a task: it takes no selection, which would sit behind its link and stay once every
    // task has gone.
    header->setFlags(header->flags() & ~Qt::ItemIsSelectable);
    header->setText(NameColumn, QString::fromUtf8(kHeaderText));
    header->setForeground(NameColumn, QColor(0, 85, 255));
    SetHeaderWidgets(header);
}

void RZTaskListView::SetHeaderWidgets(QTreeWidgetItem* header)
{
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

QTaskContrlLabel* RZTaskListView::LinkOf(QTreeWidgetItem* row) const
{
    return row ? qobject_cast<QTaskContrlLabel*>(itemWidget(row, LinkColumn)) : nullptr;
}

QRect RZTaskListView::LinkRectOf(QTreeWidgetItem* row) const
{
    if (!row || !row->data(LinkColumn, kCtrlTextRole).isValid())
        return QRect();
    return RZTaskRowDelegate::LinkRect(visualRect(indexFromItem(row, LinkColumn)));
}

QIcon RZTaskListView::IconOf(const QString& name)
{
    QString file = QString::fromUtf8(kFallbackIcon);
    if (RZTaskPanelPane* pane = Pane()) {
        QString copy = name;
        file = pane->GetFileIconName(copy);
    }
    // Rows of one type share one icon, read once.
    auto it = icons.find(file);
    if (it == icons.end())
        it = icons.insert(file, QIcon(file));
    return it.value();
}

QTreeWidgetItem* RZTaskListView::NewRow(const _TaskDispModelItem& item)
{
    // Filled before it joins the list, so no change is signalled for it.
    auto* row = new QTreeWidgetItem;
    // The last column first: the row's columns are then made once, not grown column by column.
    ShowCancel(row);
    row->setText(NameColumn, RZFileTexts::DisplayName(item.name));
    row->setText(SizeColumn, RZFileTexts::SizeText(item.sizeText));
    row->setIcon(NameColumn, IconOf(item.name));
    row->setData(NameColumn, kKeyRole, item.key);
    row->setData(StateColumn, kProgressRole, PercentOf(item.progress));
    return row;
}

void RZTaskListView::ShowCancel(QTreeWidgetItem* row) const
{
    row->setText(LinkColumn, cancelText);
    row->setData(LinkColumn, kCtrlTextRole, cancelCtrl);
}

void RZTaskListView::ShowRetry(QTreeWidgetItem* row)
{
    row->setText(LinkColumn, QString::fromUtf8(RZTaskLinkAction::kRetryText));
    row->setData(LinkColumn, kCtrlTextRole, QString::fromUtf8(RZTaskLinkAction::kRetryCtrl));
}

// A value stored again is no change: the row signals nothing, and nothing is laid out or drawn.
void RZTaskListView::ShowItemState(QTreeWidgetItem* row, const _TaskDispModelItem& item)
{
    if (item.status != direction.failedStatus) {
        row->setData(StateColumn, kProgressRole, PercentOf(item.progress));
        return;
    }
    if (row->text(LinkColumn) != QString::fromUtf8(RZTaskLinkAction::kRetryText)) {
        CheckNewFailure(item);
        ShowRetry(row);
    }
    row->setData(StateColumn, kProgressRole, 0);
    ResetProgress(item.key);
}

void RZTaskListView::FreshShowTask()
{
    // A refresh that only adds rows the cap held back, with the map unchanged, reuses the copy:
    // copying a long map again for every batch would cost more than the batch itself.
    const quint64 revision = (CTaskDispModel::Instance()->*direction.revision)();
    if (!copied || revision != copiedRevision) {
        CopyMap(copy);
        copiedRevision = revision;
        copied = true;
    }
    const CTaskDispModel::TaskDispMap& current = copy;

    QList<QTreeWidgetItem*> added;
    std::vector<QTreeWidgetItem*> gone;
    rowsPending = false;
    // The items and the rows are both in key order: one walk pairs them.
    auto row = rows.begin();
    for (const auto& [key, item] : current) {
        for (; row != rows.end() && row->first < key; row = rows.erase(row))
            gone.push_back(row->second);
        QTreeWidgetItem* shown = nullptr;
        if (row != rows.end() && row->first == key) {
            shown = row->second;
            ++row;
        } else if (added.size() < kMaxRowsAddedPerRefresh) {
            shown = NewRow(item);
            added << shown;
            rows.emplace_hint(row, key, shown);
        } else {
            rowsPending = true;
            continue;
        }
        ShowItemState(shown, item);
    }
    for (; row != rows.end(); row = rows.erase(row))
        gone.push_back(row->second);
    addTopLevelItems(added);  // one insertion for the whole batch
    ShowCount(static_cast<int>(current.size()));
    RemoveRows(gone);
}

void RZTaskListView::RemoveRows(const std::vector<QTreeWidgetItem*>& gone)
{
    if (gone.empty())
        return;
    if (gone.size() > kRowsRemovedOneByOne) {
        RebuildWithout(gone);
    } else {
        for (QTreeWidgetItem* row : gone)
            delete row;
    }
    RowsRemoved();
}

void RZTaskListView::RebuildWithout(const std::vector<QTreeWidgetItem*>& gone)
{
    const std::unordered_set<QTreeWidgetItem*> dropped(gone.begin(), gone.end());
    const QList<QTreeWidgetItem*> taken = invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(taken.size());
    for (QTreeWidgetItem* row : taken) {
        if (dropped.count(row))
            delete row;
        else
            kept << row;
    }
    addTopLevelItems(kept);
    if (!kept.isEmpty())
        SetHeaderWidgets(kept.first());  // taking the header row out dropped its link
}

QTreeWidgetItem* RZTaskListView::LinkRowAt(const QPoint& pos) const
{
    // The link may be wider than its column: the row is the one at that height.
    QTreeWidgetItem* row = itemAt(QPoint(columnViewportPosition(LinkColumn), pos.y()));
    return LinkRectOf(row).contains(pos) ? row : nullptr;
}

void RZTaskListView::ClickLink(QTreeWidgetItem* row)
{
    const QString action = row->data(LinkColumn, kCtrlTextRole).toString();
    if (action == QString::fromUtf8(RZTaskLinkAction::kRetryCtrl))
        ShowCancel(row);
    RZTaskLinkAction::Run(action, row->data(NameColumn, kKeyRole).toString(), panel);
}

void RZTaskListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (QTreeWidgetItem* row = LinkRowAt(event->position().toPoint()))
            ClickLink(row);
    }
    // The press also selects the row, as it did through the link label.
    QTreeWidget::mousePressEvent(event);
}

void RZTaskListView::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = LinkRowAt(event->position().toPoint()) != nullptr;
    if (overLink != pointingAtLink) {
        pointingAtLink = overLink;
        if (overLink)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QTreeWidget::mouseMoveEvent(event);
}
