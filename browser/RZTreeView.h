#pragma once
// The row view of the file pane: own files, the recycle bin or the hot files, one row each.
// It adds the context menus per content mode, opening folders by double click, the selection
// text, and the inline rename, new folder and delete of the own files.
#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <map>
#include <set>

class QMenu;
class QStandardItem;
class QStandardItemModel;
class RZFileView;

class RZTreeView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    // A cell of a text column: shown, selectable, never edited.
    static QStandardItem* FixedItem(const QString& text);

    explicit RZTreeView(QWidget* parent = nullptr);
    ~RZTreeView() override;

    void SetFileViewPtr(RZFileView* view) { fileView = view; }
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
    QMenu* GetMenu() const { return menu; }
    // The name cell of the row under the last right press; null once that row is gone.
    QStandardItem* CurItem() const;
    QWidget* GetEditor() const { return editor; }

    // Lays the hot-file pager over the bottom strip of the view, in its window's coordinates.
    void PlaceHotFilePager();

public slots:
    void SLot_MenuDown();
    void SLot_MenuUpLoad();
    void Slot_MenuDel();
    void Slot_MenuReName();
    void Slot_MenuShare();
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

private:
    QStandardItemModel* ItemModel() const;
    void CommitOpenEditor(const QPoint& pressPos);
    void ShowMenu(const QPoint& pos);
    QString SelectionText(const std::set<QString>& ids) const;
    void CommitRename();
    void ShowNotice(const QString& text);
    bool TakesDrops() const;

    RZFileView* fileView = nullptr;
    // The row can be rebuilt under an open menu or editor: hold it by a persistent index.
    QPersistentModelIndex curIndex;
    QPersistentModelIndex menuIndex;
    QString oldName;
    QMenu* menu = nullptr;
    QPointer<QWidget> editor;
};
