#pragma once
// The row view of the file pane: own files, the recycle bin or the hot files, one row each.
// It adds the context menus per content mode, opening folders by double click, the selection
// text, and the inline rename, new folder and delete of the own files.
#include "RZViewActions.h"

#include <QAbstractItemDelegate>
#include <QString>
#include <QTreeView>
#include <map>
#include <set>

class QIcon;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class RZBrowserPane;

class RZTreeView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kIdRole = RZViewActions::kIdRole;
    // A cell of a text column: shown, selectable, never edited.
    static QStandardItem* FixedItem(const QString& text);
    // The name cell of a recycle-bin or hot-file row: neither renamed nor dragged.
    static QStandardItem* ListedNameItem(const QIcon& icon, const QString& name, const QString& id);

    explicit RZTreeView(QWidget* parent = nullptr);
    ~RZTreeView() override;

    void SetFileViewPtr(RZBrowserPane* view);
    void SetModel(QAbstractItemModel* model);

    bool IsEmpty() const;
    QStandardItem* FindItemByName(const QString& name) const;
    void GetSelIndexs(std::set<QString>& ids) const;
    int DelFile(const QString& id);

    // Saves the hot file of index's row into the own disk; the request's result, 99 when the
    // index has no cell.
    int SaveHotFiles(QModelIndex index);
    // Sets the save link of every row whose id the map holds to the mapped text.
    void SetHotFileSaveStatus(std::map<QString, QString> status);

    // The context menu for a press at a viewport position; it stays owned by the view.
    QMenu* BuildMenu(const QPoint& pos);
    QMenu* GetMenu() const { return actions.Menu(); }
    // The name cell of the row under the last right press; null once that row is gone.
    QStandardItem* CurItem() const { return actions.CurItem(); }
    QWidget* GetEditor() const { return actions.Editor(); }
    RZViewActions& ViewActions() { return actions; }

    // What a double click on the item does: a folder opens, a file downloads and opens.
    void OpenItem(const QModelIndex& cell);
    // The item the keys act on, and its inline rename.
    QModelIndex KeyTarget() const { return actions.KeyTarget(); }
    void RenameItem(const QModelIndex& cell) { actions.BeginRenameOf(cell); }
    // A key that moves the current row (Up, Down, Home, End, PageUp, PageDown) as the tree
    // view's own key handling moves it; Shift extends the selection.
    void MoveByKey(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Lays the hot-file pager over the bottom strip of the view, in its window's coordinates.
    void PlaceHotFilePager();
    // Keeps a strip of that height free below the rows, where the pager lies; 0 for none.
    void ReserveBottomStrip(int height);

public slots:
    void SLot_MenuDown();
    void SLot_MenuUpLoad();
    void Slot_MenuDel();
    void Slot_MenuReName();
    void SLot_ShareFiles();
    void Slot_MenuMove();
    void Slot_MenuFolderAdd();
    void SLot_SaveFileToDisk();
    void Slot_MenuDeleteRacycleFiles();
    void Slot_MenuReStoreRaclFiles();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    QStandardItemModel* ItemModel() const;
    // A menu entry, or the slot it stands for, through the pane's action handler.
    void Dispatch(RZFileActions::Action action);
    void CommitRename(const RZViewActions::RenameTarget& target);
    bool TakesDrops() const;

    RZBrowserPane* fileView = nullptr;
    RZViewActions actions{this};
    int bottomStrip = 0;
};
