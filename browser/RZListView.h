#pragma once
// The icon view of the file pane: the own files of the current folder as icons. It offers the
// own-file menu, rename, new folder and delete of the row view, opens folders and downloads
// files by double click, and takes local files dropped on it.
#include "RZViewActions.h"

#include <QAbstractItemDelegate>
#include <QListView>
#include <QString>
#include <set>

class QMenu;
class QStandardItem;
class QStandardItemModel;
class RZBrowserPane;

class RZListView : public QListView {
    Q_OBJECT

public:
    explicit RZListView(QWidget* parent = nullptr);

    void SetFileViewPtr(RZBrowserPane* view);

    QStandardItem* FindItemByName(const QString& name) const;
    void GetSelIndexs(std::set<QString>& ids) const;
    int DeleteItem(const QString& id);
    void ClearSelection();

    // What a double click on the item does: a folder opens, a file downloads and opens.
    void OpenItem(const QModelIndex& index);
    // The item the keys act on, and its inline rename.
    QModelIndex KeyTarget() const { return actions.KeyTarget(); }
    void RenameItem(const QModelIndex& index) { actions.BeginRenameOf(index); }
    // A key that moves the current icon (Up, Down, Home, End, PageUp, PageDown) as the list
    // view's own key handling moves it; Shift extends the selection.
    void MoveByKey(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // The context menu for a press at a viewport position; it stays owned by the view.
    QMenu* BuildMenu(const QPoint& pos);
    QMenu* GetMenu() const { return actions.Menu(); }
    // The item under the last press that named one; null once that item is gone.
    QStandardItem* CurItem() const { return actions.CurItem(); }
    QWidget* GetEditor() const { return actions.Editor(); }
    RZViewActions& ViewActions() { return actions; }

public slots:
    void Slot_MenuFolderAdd();
    void Slot_MenuDel();
    void Slot_MenuReName();
    void Slot_MenuMove();
    void SLot_MenuDown();
    void SLot_MenuUpLoad();
    void SLot_MenuShare();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A menu entry, or the slot it stands for, through the pane's action handler.
    void Dispatch(RZFileActions::Action action);

    RZBrowserPane* fileView = nullptr;
    RZViewActions actions{this};
};
