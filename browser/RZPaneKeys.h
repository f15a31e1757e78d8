#pragma once
// The file pane's keys: Delete, F2, Return or Enter, Alt+Left and Alt+Right do what the tool
// bar's "删除", the menu's "改名", a double click, and the tool bar's back and forward do. A key
// acts only where its button or menu item would: the enabled states come from the same
// function, and while a text field has the focus the keys stay the field's. Up, Down, Home,
// End, PageUp and PageDown move the selection in the shown view, as in any file list; with
// Shift they extend it.
#include <QObject>
#include <vector>

class QAction;
class RZBrowserPane;

class RZPaneKeys : public QObject {
    Q_OBJECT

public:
    enum Key { Delete, Rename, Open, Back, Forward, KeyCount };

    explicit RZPaneKeys(RZBrowserPane* pane);

    QAction* Action(Key key) const { return actions[key]; }
    // Whether the key acts now, in this mode, on this selection.
    bool Acts(Key key) const;

private:
    void Run(Key key);
    void Move(Qt::Key key, Qt::KeyboardModifiers modifiers);
    void FollowFocus();
    QAction* AddAction(const QList<QKeySequence>& shortcuts);

    RZBrowserPane* pane;
    QAction* actions[KeyCount] = {};
    std::vector<QAction*> moves;
};
