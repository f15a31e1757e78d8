/*
 * A QListView that takes no focus and handles no keys itself: the pane feeds it moves through
 * MoveByKey. Its presses, double clicks, menu slots and drops go to the shared RZViewActions and
 * to the pane's action handler, which run rename, new folder, delete and the transfers. Selection
 * changes update the pane's selection text and tool bar. Until SetFileViewPtr sets the pane,
 * dispatch, open, drops and those updates do nothing.
 */
#include "RZListView.h"

#include "RZBrowserPane.h"
#include "RZFileTexts.h"
#include "RZLocalDrop.h"
#include "RZPaneActionHandler.h"
#include "RZScrollBarStyle.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>

RZListView::RZListView(QWidget* parent) : QListView(parent)
{
    setState(QAbstractItemView::NoState);
    setFocusPolicy(Qt::NoFocus);
    setMovement(QListView::Static);
    // Every icon takes the same cell; this keeps long listings linear.
    setUniformItemSizes(true);
    ApplySharedScrollBarStyle(this);
}

void RZListView::SetFileViewPtr(RZBrowserPane* view)
{
    fileView = view;
    actions.SetPane(view);
}

QStandardItem* RZListView::FindItemByName(const QString& name) const { return actions.FindByName(name); }

void RZListView::GetSelIndexs(std::set<QString>& ids) const { actions.GetSelectedIds(ids); }

int RZListView::DeleteItem(const QString& id) { return actions.RemoveById(id); }

void RZListView::ClearSelection() { clearSelection(); }

void RZListView::MoveByKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The synthetic press goes straight to the base class handler, past this class's override that
    // ignores every key, so movement and Shift extension behave as the list view's own.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QListView::keyPressEvent(&event);
    clearFocus();  // taken when no widget had it; the keys stay the window's
}

// ---- mouse ----

void RZListView::mousePressEvent(QMouseEvent* event)
{
    // Focus is dropped both before and after the base handling, since the base press can give the
    // view focus and the window must keep the keys.
    clearFocus();
    QListView::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // CommitBeforePress is handed a way to commit and close an open editor; the rest of the press
    // runs only when it returns true.
    const bool current = actions.CommitBeforePress(pos, false, [this](QWidget* open) {
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::SubmitModelCache);
    });
    if (current) {
        const QModelIndex under = indexAt(pos);
        if (event->button() == Qt::RightButton) {
            if (!under.isValid()) {
                clearSelection();  // the menu acts on what is pointed at: nothing
                if (fileView)
                    fileView->SetSelFileInfo(QString());
            }
            // exec blocks until the menu closes; the menu stays owned by the view.
            QPointer<QMenu> shown = BuildMenu(pos);
            shown->exec(QCursor::pos());
        } else if (under.isValid()) {
            actions.TakeTarget(under, false);
        } else {
            clearSelection();
            if (fileView)
                fileView->SetSelFileInfo(QString());
        }
    }
    clearFocus();
}

QMenu* RZListView::BuildMenu(const QPoint& pos)
{
    // On empty space indexAt gives an invalid index, which is handed on as the target unchanged.
    actions.TakeTarget(indexAt(pos), true);
    // The view shows own files only, so it offers their menu whatever the pane shows.
    return actions.BuildMenu(RZViewActions::EntriesFor(ViewShow_Icons), ViewShow_Icons,
                             [this](RZFileActions::Action action) { Dispatch(action); });
}

void RZListView::Dispatch(RZFileActions::Action action)
{
    // A delete from the icons covers the view itself.
    if (fileView)
        fileView->ActionHandler()->Run(action, {&actions, this});
}

void RZListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On empty space OpenItem receives an invalid index, and the handler's Open returns without
    // acting.
    clearSelection();
    QListView::mouseDoubleClickEvent(event);
    OpenItem(indexAt(event->position().toPoint()));
}

void RZListView::OpenItem(const QModelIndex& index)
{
    // The view shows own files only, whatever the pane shows.
    if (fileView)
        fileView->ActionHandler()->Open(this, index, ViewShow_Icons);
}

// The view reacts to no key; the window still hears them (Control+A), and the pane hands the
// view its moves (MoveByKey).
void RZListView::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void RZListView::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void RZListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // An empty selection leaves the pane's selection text as it was; the tool bar state is
    // refreshed either way.
    if (fileView) {
        std::set<QString> ids;
        GetSelIndexs(ids);
        if (!ids.empty())
            fileView->SetSelFileInfo(RZViewActions::SelectionText(ids, true));
        fileView->ChangeToolBarStatus();
    }
    QListView::selectionChanged(selected, deselected);
}

bool RZListView::viewportEvent(QEvent* event)
{
    // When ShowPlainItemToolTip reports the event handled, the base class never sees it.
    return ShowPlainItemToolTip(this, event) || QListView::viewportEvent(event);
}

// ---- menu items ----

void RZListView::Slot_MenuFolderAdd() { Dispatch(RZFileActions::Action::NewFolder); }

void RZListView::Slot_MenuDel() { Dispatch(RZFileActions::Action::Delete); }

void RZListView::Slot_MenuReName() { Dispatch(RZFileActions::Action::Rename); }

void RZListView::closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint)
{
    // EndRename receives both the base close and a commit that renames with the type text of the
    // old name; it decides which of them run.
    actions.EndRename(
        closing, hint, [this, closing, hint] { QListView::closeEditor(closing, hint); },
        [this](const RZViewActions::RenameTarget& target) {
            actions.CommitRename(target, RZFileTexts::TypeText(target.oldName));
        });
}

void RZListView::Slot_MenuMove() { Dispatch(RZFileActions::Action::Move); }

void RZListView::SLot_MenuDown() { Dispatch(RZFileActions::Action::Download); }

void RZListView::SLot_MenuUpLoad() { Dispatch(RZFileActions::Action::Upload); }

void RZListView::SLot_MenuShare() { Dispatch(RZFileActions::Action::Share); }

// ---- local files dropped on the icons ----

void RZListView::dragEnterEvent(QDragEnterEvent* event) { RZLocalDrop::DragEnter(event, fileView != nullptr); }

void RZListView::dragMoveEvent(QDragMoveEvent* event) { RZLocalDrop::DragMove(event, fileView != nullptr); }

void RZListView::dragLeaveEvent(QDragLeaveEvent* event) { RZLocalDrop::DragLeave(event, fileView != nullptr); }

void RZListView::dropEvent(QDropEvent* event)
{
    // A name counts as shown when an item with its display name is in this view; a dropped
    // folder's name is checked against that.
    RZLocalDrop::Drop(event, this, fileView,
                      [this](const QString& name) { return FindItemByName(RZFileTexts::DisplayName(name)) != nullptr; });
}
