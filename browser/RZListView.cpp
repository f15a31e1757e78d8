#include "RZListView.h"

#include "CRZDataMgr.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZLocalDrop.h"
#include "RZScrollBarStyle.h"
#include "RZTreeView.h"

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

void RZListView::SetFileViewPtr(RZFileView* view)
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
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QListView::keyPressEvent(&event);
    clearFocus();  // taken when no widget had it; the keys stay the window's
}

// ---- mouse ----

void RZListView::mousePressEvent(QMouseEvent* event)
{
    clearFocus();
    QListView::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const bool current = actions.CommitBeforePress(pos, false, [this](QWidget* open) {
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::SubmitModelCache);
    });
    if (current) {
        const QModelIndex under = indexAt(pos);
        if (event->button() == Qt::RightButton) {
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
    actions.TakeTarget(indexAt(pos), true);
    // The view shows own files only, so it offers their menu whatever the pane shows.
    return actions.BuildMenu(RZViewActions::EntriesFor(ViewShow_Icons), ViewShow_Icons,
                             [this](RZFileActions::Action action) { RunMenuAction(action); });
}

void RZListView::RunMenuAction(RZFileActions::Action action)
{
    using A = RZFileActions::Action;
    switch (action) {
    case A::NewFolder: Slot_MenuFolderAdd(); break;
    case A::Upload: SLot_MenuUpLoad(); break;
    case A::Download: SLot_MenuDown(); break;
    case A::Delete: Slot_MenuDel(); break;
    case A::Rename: Slot_MenuReName(); break;
    case A::Move: Slot_MenuMove(); break;
    case A::Share: SLot_MenuShare(); break;
    default: break;  // not offered here
    }
}

void RZListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    clearSelection();
    QListView::mouseDoubleClickEvent(event);
    OpenItem(indexAt(event->position().toPoint()));
}

void RZListView::OpenItem(const QModelIndex& index)
{
    if (!index.isValid() || !fileView)
        return;
    const QString id = index.data(RZTreeView::kIdRole).toString();
    FileInfo record;
    if (id.isEmpty() || !CRZDataMgr::InitInstance()->GetFileInfo(id, record))
        return;
    if (record.isDir) {
        fileView->EnterFolder(id, FolderStep::Down);  // lists anew: index is gone after this
    } else {
        setCurrentIndex(index);
        fileView->DownLoadFiles(true);
    }
}

// The view reacts to no key; the window still hears them (Control+A), and the pane hands the
// view its moves (MoveByKey).
void RZListView::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void RZListView::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void RZListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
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
    return ShowPlainItemToolTip(this, event) || QListView::viewportEvent(event);
}

// ---- menu items ----

void RZListView::Slot_MenuFolderAdd() { actions.AddFolder(); }

void RZListView::Slot_MenuDel() { actions.DeleteSelected(this); }

void RZListView::Slot_MenuReName() { actions.BeginRename(); }

void RZListView::closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint)
{
    actions.EndRename(
        closing, hint, [this, closing, hint] { QListView::closeEditor(closing, hint); },
        [this](const RZViewActions::RenameTarget& target) {
            actions.CommitRename(target, RZFileTexts::TypeText(target.oldName));
        });
}

void RZListView::Slot_MenuMove()
{
    if (fileView)
        fileView->MoveServerFiles();
}

void RZListView::SLot_MenuDown()
{
    if (fileView)
        fileView->DownLoadFiles();
}

void RZListView::SLot_MenuUpLoad()
{
    if (fileView)
        fileView->UpLoadFiles();
}

void RZListView::SLot_MenuShare()
{
    if (fileView)
        fileView->ShareFile();
}

// ---- local files dropped on the icons ----

void RZListView::dragEnterEvent(QDragEnterEvent* event) { RZLocalDrop::DragEnter(event, fileView != nullptr); }

void RZListView::dragMoveEvent(QDragMoveEvent* event) { RZLocalDrop::DragMove(event, fileView != nullptr); }

void RZListView::dragLeaveEvent(QDragLeaveEvent* event) { RZLocalDrop::DragLeave(event, fileView != nullptr); }

void RZListView::dropEvent(QDropEvent* event)
{
    RZLocalDrop::Drop(event, this, fileView,
                      [this](const QString& name) { return FindItemByName(RZFileTexts::DisplayName(name)) != nullptr; });
}
