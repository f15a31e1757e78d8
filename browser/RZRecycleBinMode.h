#pragma once
// The file pane's recycle-bin mode: the bin's entries as rows of the row view, in the order the
// service deleted them, and what can be done to them: back into the disk, away for good, or
// the whole bin emptied. The pane shows the mode and hands it its slots' work.
#include <QObject>
#include <QString>

class QRZToolBarWidget;
class QStandardItemModel;
class RZBrowserPane;

class RZRecycleBinMode : public QObject {
    Q_OBJECT

public:
    RZRecycleBinMode(RZBrowserPane* pane, QStandardItemModel* rows, QRZToolBarWidget* toolBar);

    // Asks the service for the bin and fills the rows; a bin that could not be listed is
    // said so and cannot be emptied. The window waits on the request while it keeps painting;
    // false when the pane left the bin (or listed it anew) meanwhile, which leaves the rows
    // to the later listing.
    bool List();
    // The rows of the bin as the data model holds it.
    void FillRows();
    void Restore();
    void Purge();
    void Empty();

signals:
    void SigNotice(const QString& text);
    // Entries went back into the disk: the folder tree reloads.
    void SigFreshAllOnly();

private:
    void DisableClearWhenBinEmpty();
    void RefreshSpace();
    // Whether the pane still shows the bin once a wait is over: queued signals delivered
    // meanwhile may have turned it to another list.
    bool ShowsBin() const;

    RZBrowserPane* pane;
    QStandardItemModel* rows;
    QRZToolBarWidget* toolBar;
    unsigned listings = 0;  // the newest listing's number
};
