/*
 * Implements the row view: it builds non-editable cells for the listings and turns presses, double
 * clicks and slots into file actions. RZViewActions carries those actions out together with the
 * pane's action handler, and the view keeps the pane's selection text and tool bar in step with
 * the selection. RZViewActions owns the menu, the key target and the inline rename. The view gives
 * it the row under a press, sends every action through Dispatch, and writes a finished rename's
 * type and time into the model. Until SetFileViewPtr gives the pane, the menu is empty and
 * dispatches, opens and drops do nothing. The hot-file pager and the strip reserved for it are
 * placed here on every resize.
 */
#include "RZTreeView.h"

#include "RZBrowserPane.h"
#include "RZBusyOverlay.h"
#include "RZDiskOps.h"
#include "RZFileTexts.h"
#include "RZGuiWait.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFilePageWidget.h"
#include "RZLocalDrop.h"
#include "RZPaneActionHandler.h"
#include "RZPaneWindow.h"
#include "RZResultCodes.h"

#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

// Columns of a row as the model lays them out: type and time are rewritten after a rename, and the
// hot-file save link sits in column 4 as an index widget.
constexpr int kTypeColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kSaveLinkColumn = 4;
// The pager's height, and the width left uncovered at the view's right edge.
constexpr int kPagerHeight = 20;
constexpr int kScrollBarStrip = 15;

// The time written into a renamed row: now, in the user's locale, short format.
QString NowText() { return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }

}  // namespace

QStandardItem* RZTreeView::FixedItem(const QString& text)
{
    // One flags value for all: a long listing makes three of these per row.
    static const Qt::ItemFlags fixed = QStandardItem().flags() & ~Qt::ItemIsEditable;
    // The model takes ownership of the item once the caller appends it to a row.
    auto* item = new QStandardItem(text);
    item->setFlags(fixed);
    return item;
}

QStandardItem* RZTreeView::ListedNameItem(const QIcon& icon, const QString& name, const QString& id)
{
    auto* item = new QStandardItem(icon, RZFileTexts::DisplayName(name));
    // The id goes under kIdRole, where the selection, DelFile and the hot-file status find rows;
    // the shown text is the name's display form.
    item->setData(id, kIdRole);
    item->setEditable(false);
    item->setDragEnabled(false);
    return item;
}

RZTreeView::RZTreeView(QWidget* parent) : QTreeView(parent)
{
    // The view never takes focus, so shortcuts stay the window's; keyboard movement reaches it
    // through MoveByKey instead.
    setFocusPolicy(Qt::NoFocus);
    QFont font("宋体", 13);
    font.setWeight(QFont::Normal);
    setFont(font);
    // Every row has the same height; this keeps long listings linear.
    setUniformRowHeights(true);
}

RZTreeView::~RZTreeView() = default;

void RZTreeView::SetFileViewPtr(RZBrowserPane* view)
{
    fileView = view;
    // RZViewActions needs the same pane, so both are set together.
    actions.SetPane(view);
}

void RZTreeView::SetModel(QAbstractItemModel* model) { setModel(model); }

// Null when no model is set or the model is not a QStandardItemModel.
QStandardItemModel* RZTreeView::ItemModel() const { return qobject_cast<QStandardItemModel*>(model()); }

// A view with no model counts as empty.
bool RZTreeView::IsEmpty() const { return !model() || model()->rowCount() == 0; }

QStandardItem* RZTreeView::FindItemByName(const QString& name) const { return actions.FindByName(name); }

void RZTreeView::GetSelIndexs(std::set<QString>& ids) const { actions.GetSelectedIds(ids); }

// Rows are removed by id, so the right row is found even after other rows have shifted.
int RZTreeView::DelFile(const QString& id) { return actions.RemoveById(id); }

void RZTreeView::MoveByKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // Qt's own handler moves the current row, so Shift+Down moves one row down and adds that row
    // to the selection.
    QTreeView::keyPressEvent(&event);
    clearFocus();  // taken when no widget had it; the keys stay the window's
}

void RZTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base handling sets the current index first. CommitBeforePress then commits any open
    // inline editor, and a false result ends the press here.
    QTreeView::mousePressEvent(event);
    clearFocus();
    const QPoint pos = event->position().toPoint();
    const bool current = actions.CommitBeforePress(pos, true, [this](QWidget* open) {
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::SubmitModelCache);
    });
    if (!current)
        return;
    // A left or right press on empty space clears the status text. A right press there also drops
    // the selection before the menu is shown.
    const bool onNothing = !indexAt(pos).isValid();
    if (onNothing && event->button() == Qt::RightButton)
        clearSelection();  // the menu acts on what is pointed at: nothing
    if (onNothing && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        if (fileView)
            fileView->SetSelFileInfo(QString());
    }
    if (event->button() == Qt::RightButton) {
        // exec blocks until the menu closes; the menu stays owned by the view.
        QPointer<QMenu> shown = BuildMenu(pos);
        shown->exec(QCursor::pos());
    }
}

QMenu* RZTreeView::BuildMenu(const QPoint& pos)
{
    // The row under the press becomes the menu's target. Without a pane the mode falls back to
    // rows and the entries to none. In recycle mode, for example, the entries are those listed for
    // ViewShow_Recycle.
    actions.TakeTarget(indexAt(pos), true);
    const ViewShowType mode = fileView ? fileView->GetViewType() : ViewShow_Rows;
    // The icon mode hides the rows: their menu is empty then.
    static const std::vector<RZViewActions::Entry> none;
    const auto& entries = !fileView || mode == ViewShow_Icons ? none : RZViewActions::EntriesFor(mode);
    return actions.BuildMenu(entries, mode, [this](RZFileActions::Action action) { Dispatch(action); });
}

void RZTreeView::Dispatch(RZFileActions::Action action)
{
    if (!fileView)
        return;
    // A delete from the rows covers the main window.
    QWidget* overlay = fileView->GetMainWidget() ? static_cast<QWidget*>(fileView->GetMainWidget()) : window();
    fileView->ActionHandler()->Run(action, {&actions, overlay});
}

void RZTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The selection is cleared before the base handling. The cell under the pointer, invalid on
    // empty space, then goes to the action handler.
    clearSelection();
    QTreeView::mouseDoubleClickEvent(event);
    OpenItem(indexAt(event->position().toPoint()));
}

void RZTreeView::OpenItem(const QModelIndex& cell)
{
    // The icon mode hides the rows: nothing of theirs opens then.
    if (fileView && fileView->GetViewType() != ViewShow_Icons)
        fileView->ActionHandler()->Open(this, cell, fileView->GetViewType());
}

void RZTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (fileView) {
        std::set<QString> ids;
        GetSelIndexs(ids);
        // The text changes only while something is selected; a press on empty space resets it
        // instead. The flag tells SelectionText whether the pane shows own files. The tool bar
        // follows every change.
        if (!ids.empty())
            fileView->SetSelFileInfo(RZViewActions::SelectionText(ids, fileView->GetViewType() == ViewShow_Rows));
        fileView->ChangeToolBarStatus();
    }
    QTreeView::selectionChanged(selected, deselected);
}

bool RZTreeView::viewportEvent(QEvent* event)
{
    // Plain item tool tips are answered first; every other viewport event goes to the tree view.
    return ShowPlainItemToolTip(this, event) || QTreeView::viewportEvent(event);
}

void RZTreeView::SLot_ShareFiles() { Dispatch(RZFileActions::Action::Share); }

void RZTreeView::Slot_MenuReName() { Dispatch(RZFileActions::Action::Rename); }

void RZTreeView::CommitRename(const RZViewActions::RenameTarget& target)
{
    QStandardItemModel* items = ItemModel();
    if (!items || !target.index.isValid())
        return;
    // The row's type is read before the rename, which waits for the service. Afterwards only the
    // row number from the result is used.
    const QString oldType = items->data(items->index(target.index.row(), kTypeColumn)).toString();
    const RZViewActions::Renamed renamed = actions.CommitRename(target, oldType);
    if (!renamed.done)
        return;
    items = ItemModel();  // the rename waited: nothing of before it is taken on trust
    if (!items)
        return;
    // A folder keeps its type text; every renamed row gets the current time.
    if (!renamed.isDir)
        items->setData(items->index(renamed.row, kTypeColumn), renamed.newType, Qt::EditRole);
    items->setData(items->index(renamed.row, kTimeColumn), NowText(), Qt::EditRole);
}

void RZTreeView::closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint)
{
    // RZViewActions decides whether the editor closes now and whether a rename is committed. The
    // base closeEditor runs only through the first callback.
    actions.EndRename(
        closing, hint, [this, closing, hint] { QTreeView::closeEditor(closing, hint); },
        [this](const RZViewActions::RenameTarget& target) { CommitRename(target); });
}

void RZTreeView::Slot_MenuFolderAdd() { Dispatch(RZFileActions::Action::NewFolder); }

void RZTreeView::Slot_MenuDel() { Dispatch(RZFileActions::Action::Delete); }

int RZTreeView::SaveHotFiles(QModelIndex index)
{
    RZPaneWindow* mainWindow = fileView ? fileView->GetMainWidget() : nullptr;
    RZBusyOverlay busy(mainWindow, "     正在保存...");
    // Without a model or a valid index no request is sent.
    if (!model() || !index.isValid())
        return rzresult::kNoAnswer;
    // The link sits in the last column; the id lives in the row's name cell. Nothing of the
    // row is used after the wait, which may list another page.
    const QString id = index.siblingAtColumn(0).data(kIdRole).toString();
    // The copy is built from the id before the wait, on the GUI thread; only the copy enters the
    // wait.
    const RZDiskOps::HotCopy copy = RZDiskOps::HotFileToSave(id);
    const RZDiskOps::Outcome saved = RZGuiWait::Run([&copy] { return RZDiskOps::SendSaveHotFile(copy); });
    if (RZGuiWait::Abandoned())
        return saved.code;  // the session ends: nothing of the call is kept
    // The outcome is applied after the wait. A saved result also refreshes the window's used-space
    // text.
    RZDiskOps::ApplySaveHotFile(saved);
    if (RZDiskOps::IsSaved(saved.code) && mainWindow)
        mainWindow->SetUseSpaceInfo();
    return saved.code;
}

void RZTreeView::SetHotFileSaveStatus(std::map<QString, QString> status)
{
    QAbstractItemModel* rows = model();
    if (!rows)
        return;
    // Every row is matched by its name cell's id. Rows missing from the map, or whose link cell
    // holds no RZHotFileCtrlLabel, stay as they are.
    for (int row = 0; row < rows->rowCount(); ++row) {
        const auto found = status.find(rows->index(row, 0).data(kIdRole).toString());
        if (found == status.end())
            continue;
        const QModelIndex linkCell = rows->index(row, kSaveLinkColumn);
        if (auto* link = qobject_cast<RZHotFileCtrlLabel*>(indexWidget(linkCell)))
            link->SetCtrlText(found->second);
    }
}

void RZTreeView::Slot_MenuMove() { Dispatch(RZFileActions::Action::Move); }

void RZTreeView::Slot_MenuDeleteRacycleFiles() { Dispatch(RZFileActions::Action::Purge); }

void RZTreeView::Slot_MenuReStoreRaclFiles() { Dispatch(RZFileActions::Action::Restore); }

void RZTreeView::SLot_SaveFileToDisk() { Dispatch(RZFileActions::Action::SaveToDisk); }

void RZTreeView::PlaceHotFilePager()
{
    QWidget* reference = fileView && fileView->GetMainWidget() ? static_cast<QWidget*>(fileView->GetMainWidget()) : window();
    // Example: a view 600 by 400 at (10, 50) in its window gives x = 10 and y = 50 + 399 − 20 =
    // 429, with a pager 585 by 20.
    const QPoint origin = reference->mapToGlobal(QPoint(0, 0));
    const int x = mapToGlobal(QPoint(0, 0)).x() - origin.x();
    const int y = mapToGlobal(QPoint(width() - 1, height() - 1)).y() - origin.y() - kPagerHeight;
    RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
    pager->move(x, y);
    pager->ResizeWidget(QSize(width() - kScrollBarStrip, kPagerHeight));
}

void RZTreeView::ReserveBottomStrip(int height)
{
    bottomStrip = height;
    // Storing the height is not enough: updateGeometries is what puts it into the viewport
    // margins.
    updateGeometries();
}

void RZTreeView::updateGeometries()
{
    // The tree view sets the top margin for its header; the bottom one is the strip's.
    QTreeView::updateGeometries();
    // The base pass may reset the margins for its header, so the bottom is put back after it, and
    // only when it differs.
    QMargins margins = viewportMargins();
    if (margins.bottom() != bottomStrip) {
        margins.setBottom(bottomStrip);
        setViewportMargins(margins);
    }
}

void RZTreeView::resizeEvent(QResizeEvent* event)
{
    // The pager follows the view on every resize, placed before the base handling runs.
    PlaceHotFilePager();
    QTreeView::resizeEvent(event);
}

void RZTreeView::SLot_MenuDown() { Dispatch(RZFileActions::Action::Download); }

void RZTreeView::SLot_MenuUpLoad() { Dispatch(RZFileActions::Action::Upload); }

// ---- local files dropped on the rows ----

bool RZTreeView::TakesDrops() const { return fileView && fileView->GetViewType() == ViewShow_Rows; }

// Drops are taken only while the pane shows own files as rows, checked again for each event.
void RZTreeView::dragEnterEvent(QDragEnterEvent* event) { RZLocalDrop::DragEnter(event, TakesDrops()); }

void RZTreeView::dragMoveEvent(QDragMoveEvent* event) { RZLocalDrop::DragMove(event, TakesDrops()); }

void RZTreeView::dragLeaveEvent(QDragLeaveEvent* event) { RZLocalDrop::DragLeave(event, TakesDrops()); }

void RZTreeView::dropEvent(QDropEvent* event)
{
    if (!TakesDrops()) {
        event->ignore();
        return;
    }
    // The callback tells RZLocalDrop whether a dropped name already exists among the rows,
    // compared in display form.
    RZLocalDrop::Drop(event, this, fileView,
                      [this](const QString& name) { return FindItemByName(RZFileTexts::DisplayName(name)) != nullptr; });
}
