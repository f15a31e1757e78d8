#pragma once
// What the row view and the icon view share for the items they show: the context menu with its
// enabled states, the target of the last press, the inline rename, new folder and delete, and
// the selection text. Each view owns one and keeps only what differs (its columns, its modes).
#include "RZFileActions.h"
#include "RZRecords.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <functional>
#include <set>
#include <vector>

class QAbstractItemView;
class QMenu;
class QPoint;
class QStandardItem;
class QStandardItemModel;
class QWidget;
class RZBrowserPane;

class RZViewActions {
public:
    // The role of an item's name cell that holds the entry's id.
    static constexpr int kIdRole = Qt::UserRole + 1;

    // One item of a context menu: its text (blanks included), its icon file and what it does.
    struct Entry {
        const char* text;
        const char* icon;
        RZFileActions::Action action;
    };
    // The items offered for a content mode's entries; the icon mode offers the own-file items.
    static const std::vector<Entry>& EntriesFor(ViewShowType mode);

    explicit RZViewActions(QAbstractItemView* view);
    ~RZViewActions();
    RZViewActions(const RZViewActions&) = delete;
    RZViewActions& operator=(const RZViewActions&) = delete;

    void SetPane(RZBrowserPane* pane) { this->pane = pane; }
    RZBrowserPane* Pane() const { return pane; }

    // The item under a press becomes the menu's place and, when there is one, the target of a
    // rename with its current text as the old name.
    void TakeTarget(const QModelIndex& index, bool asMenuPlace);
    // The name cell of the target; null once its row is gone.
    QStandardItem* CurItem() const;

    // A new menu without parent (the previous one deleted): the entries, each enabled as the
    // mode and the view's selection allow; a triggered entry calls run with its action.
    QMenu* BuildMenu(const std::vector<Entry>& entries, ViewShowType enabling,
                     const std::function<void(RZFileActions::Action)>& run);
    QMenu* Menu() const { return menu; }

    // Opens the inline editor on the menu's place, which becomes the rename target.
    void BeginRename();
    // The same on this item, as from its own menu.
    void BeginRenameOf(const QModelIndex& index);
    // The item a key acts on: the current one when it is selected, else the first selected
    // (top to bottom); invalid when nothing is selected.
    QModelIndex KeyTarget() const;
    QWidget* Editor() const { return editor; }
    // Before a press goes on: commits an open editor through commit (the view's own
    // commitData and closeEditor), unless the press is on the edited item and keepOnOwnItem.
    // False when the commit made the press stale: a notice ran in between or the item under
    // the pointer is no longer the one pressed.
    bool CommitBeforePress(const QPoint& pos, bool keepOnOwnItem, const std::function<void(QWidget*)>& commit);
    // The item an editor renames and the name it showed before.
    struct RenameTarget {
        QPersistentModelIndex index;
        QString oldName;
    };
    // Ends the rename of the open editor as it closes, once: close is the view's own
    // closeEditor, commit sends the rename. Esc only closes. A loss of focus, which the
    // window's teardown causes too, commits a turn later on the same item, so that a view gone
    // by then is not called.
    void EndRename(QWidget* closing, QAbstractItemDelegate::EndEditHint hint, const std::function<void()>& close,
                   const std::function<void(const RenameTarget&)>& commit);

    struct Renamed {
        bool done = false;  // the service took the new name
        bool isDir = false;
        int row = -1;
        QString name;
        QString oldType;
        QString newType;
    };
    // Sends the edited name of the target, unless it is the text the editor began with, and,
    // when the service takes it, brings the text, the tool tip, the icon and the model up to
    // date; a refusal puts the old name back and says so. oldType is the type the tool tip
    // shows for the old name. A target whose row is gone renames nothing. The request runs
    // while the window waits; a row or the view gone meanwhile is left, the model and the tree
    // follow.
    Renamed CommitRename(const RenameTarget& target, const QString& oldType);

    // "新建文件夹" (or the first free "新建文件夹(k)" among the names shown) in the current folder.
    void AddFolder();

    // The status text for these selected ids; describeOne: one selected item names itself.
    static QString SelectionText(const std::set<QString>& ids, bool describeOne);

    void GetSelectedIds(std::set<QString>& ids) const;
    // The last name cell showing exactly this text; null when none does.
    QStandardItem* FindByName(const QString& name) const;
    // Removes every row whose id is this one; 1 when one went, else 0.
    int RemoveById(const QString& id);

private:
    QStandardItemModel* Items() const;
    // The name cell of the row with this id; null when no row shows it.
    QStandardItem* FindById(const QString& id) const;
    void ShowNotice(const QString& text);

    QAbstractItemView* view;
    RZBrowserPane* pane = nullptr;
    // Rows can be rebuilt under an open menu or editor: hold them by persistent indexes.
    QPersistentModelIndex curIndex;
    QPersistentModelIndex menuIndex;
    QString oldName;
    QMenu* menu = nullptr;
    QPointer<QWidget> editor;
    int noticesShown = 0;
};
