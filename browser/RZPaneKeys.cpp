/*
 * Sets up pane-wide shortcuts as window-context QActions on the pane widget. There is one per Key
 * for delete, rename, open, back and forward, plus plain and Shift versions of eight movement
 * keys. All of these actions are disabled while focus is in an editable field, and enabled again
 * when focus leaves it. Before anything runs, each trigger is checked again, by Acts or by Move,
 * against the current mode, an open rename and the selection. Moves go to the shown view's
 * MoveByKey; everything else goes through the pane's action handler or the view's OpenItem.
 */
#include "RZPaneKeys.h"

#include "RZBrowserPane.h"
#include "RZFileActions.h"
#include "RZListView.h"
#include "RZPaneActionHandler.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <set>

namespace {

// A field the user types into keeps its own keys (Return ends an inline rename there).
bool TypingInto(const QWidget* w)
{
    if (!w)
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

}  // namespace

RZPaneKeys::RZPaneKeys(RZBrowserPane* pane) : QObject(pane->PaneWidget()), pane(pane)
{
    // The rows must follow the order of the Key enumerators, because the trigger lambda casts the
    // index back to Key.
    const QList<QKeySequence> shortcuts[KeyCount] = {
        {QKeySequence(QKeySequence::Delete)},
        {QKeySequence(Qt::Key_F2)},
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
        {QKeySequence(QKeySequence::Back)},
        {QKeySequence(QKeySequence::Forward)},
    };
    for (int key = 0; key < KeyCount; ++key) {
        actions[key] = AddAction(shortcuts[key]);
        connect(actions[key], &QAction::triggered, this, [this, key] { Run(Key(key)); });
    }
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                         Qt::Key_PageUp, Qt::Key_PageDown}) {
        // Eight keys times two modifier sets give sixteen move actions.
        for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QAction* action = AddAction({QKeySequence(QKeyCombination(modifiers, key))});
            connect(action, &QAction::triggered, this, [this, key, modifiers] { Move(key, modifiers); });
            moves.push_back(action);
        }
    }
    // FollowFocus runs on every focus change anywhere in the application.
    connect(qApp, &QApplication::focusChanged, this, &RZPaneKeys::FollowFocus);
}

QAction* RZPaneKeys::AddAction(const QList<QKeySequence>& shortcuts)
{
    auto* action = new QAction(pane->PaneWidget());
    action->setShortcuts(shortcuts);
    // The views take no focus: the keys belong to the window the pane is in.
    action->setShortcutContext(Qt::WindowShortcut);
    pane->PaneWidget()->addAction(action);
    return action;
}

void RZPaneKeys::FollowFocus()
{
    // A disabled action lets its key reach the field being typed into; for example, Delete then
    // erases a character of a rename.
    const bool typing = TypingInto(QApplication::focusWidget());
    for (QAction* action : actions)
        action->setEnabled(!typing);
    for (QAction* action : moves)
        action->setEnabled(!typing);
}

bool RZPaneKeys::Acts(Key key) const
{
    if (TypingInto(QApplication::focusWidget()))
        return false;
    const ViewShowType mode = pane->GetViewType();
    const bool ownFiles = mode == ViewShow_Rows || mode == ViewShow_Icons;
    // Back and Forward only need an own-files mode; they do not need a selection or a closed
    // editor.
    if (key == Back || key == Forward)
        return ownFiles;
    if (pane->GetRowView()->GetEditor() || pane->GetIconView()->GetEditor())
        return false;  // a rename is open: its editor has the keys

    std::vector<QString> selected;
    pane->GetSelFileIDs(selected);
    // The set collapses duplicate ids; the row view's emptiness is passed whichever view is shown.
    const std::set<QString> ids(selected.begin(), selected.end());
    // The selection as the tool bar reads it.
    const RZFileActions::Selection selection = RZFileActions::Describe(ids, pane->GetRowView()->IsEmpty());
    switch (key) {
    case Delete:
        return RZFileActions::IsEnabled(mode, RZFileActions::Action::Delete, selection);
    case Rename:
        return RZFileActions::IsEnabled(mode, RZFileActions::Action::Rename, selection);
    case Open:
        // A double click opens own files and downloads hot files; in the bin it does nothing.
        return mode != ViewShow_Recycle && selection.count > 0;
    default:
        return false;
    }
}

void RZPaneKeys::Move(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (TypingInto(QApplication::focusWidget()))
        return;
    RZTreeView* rows = pane->GetRowView();
    RZListView* icons = pane->GetIconView();
    if (rows->GetEditor() || icons->GetEditor())
        return;  // a rename is open: its editor has the keys
    if (pane->GetViewType() == ViewShow_Icons)
        icons->MoveByKey(key, modifiers);
    else if (key != Qt::Key_Left && key != Qt::Key_Right)  // a row has no side neighbour
        rows->MoveByKey(key, modifiers);
}

void RZPaneKeys::Run(Key key)
{
    if (!Acts(key))
        return;
    const bool icons = pane->GetViewType() == ViewShow_Icons;
    RZTreeView* rows = pane->GetRowView();
    RZListView* iconView = pane->GetIconView();
    // The shown view's actions are the ones acted on, so a delete or rename follows that view's
    // selection.
    RZViewActions& shown = icons ? iconView->ViewActions() : rows->ViewActions();
    RZPaneActionHandler* handler = pane->ActionHandler();
    switch (key) {
    case Delete:
        // As the tool bar's "删除": the overlay covers the main window.
        handler->Run(RZFileActions::Action::Delete, {&shown, pane->GetMainWidget()});
        break;
    case Rename:
        // A rename gets no overlay, and byKey makes it target the key's item.
        handler->Run(RZFileActions::Action::Rename, {&shown, nullptr, true});
        break;
    case Open:
        // Open goes through the shown view's OpenItem with that view's key target, not through the
        // handler directly.
        if (icons)
            iconView->OpenItem(iconView->KeyTarget());
        else
            rows->OpenItem(rows->KeyTarget());
        break;
    case Back:
        handler->Back();
        break;
    case Forward:
        handler->Forward();
        break;
    // KeyCount is only a bound and is never a triggered key; this case just completes the switch.
    case KeyCount:
        break;
    }
}
