#pragma once
// Carries out what the user asks of the file pane from either view's context menu, a double
// click or the pane's keys: one place for all of them, whichever view shows the items. The
// item operations of a view (new folder, rename) run on that view's items; what ends in the
// pane (transfers, moves, the recycle bin, the way back and forth) it asks for by signal, as
// the tool bar does.
#include "RZFileActions.h"
#include "RZRecords.h"

#include <QObject>

class QAbstractItemView;
class QModelIndex;
class QWidget;
class RZBrowserPane;
class RZViewActions;

class RZPaneActionHandler : public QObject {
    Q_OBJECT

public:
    // Where an action was asked for.
    struct Place {
        RZViewActions* items = nullptr;  // the items of the view it acts in
        QWidget* overlay = nullptr;      // what the busy overlay of a delete covers
        bool byKey = false;              // a key renames the key's target, a menu its own place
    };

    RZPaneActionHandler(RZBrowserPane* pane, QObject* parent);

    void Run(RZFileActions::Action action, const Place& from);
    // What a double click or Return does on the item of cell in view, shown in mode: a folder
    // of the own files opens, a file or a hot file downloads and opens. The bin opens nothing.
    void Open(QAbstractItemView* view, const QModelIndex& cell, ViewShowType mode);
    void Back();
    void Forward();

signals:
    void SigDownLoad(bool openWhenDone);
    void SigUpLoad();
    void SigDelete(QWidget* overlayParent);
    void SigMove();
    void SigShare();
    void SigSaveHotFiles();
    void SigPurge();
    void SigRestore();
    void SigPre();
    void SigBack();

private:
    RZBrowserPane* pane;
};
