#pragma once
// The one mechanism behind the upload and download lists: a list that redraws itself from a
// copy of its map in the task display model on its own timer, which ticks only while the map
// changes or rows are still to be added. Rows are found by task key, so a refresh costs time
// linear in the rows; the first row is the header row, found by position.
#include "CTaskDispModel.h"

#include <QSize>
#include <QString>
#include <QTreeWidget>
#include <map>

class QProgressBar;
class QTaskContrlLabel;
class QTimer;
class RZTaskDispTicker;
class RZFileView;
class RZMyMainWindow;
class RZTaskViewWidget;

class RZTaskListView : public QTreeWidget {
    Q_OBJECT

public:
    enum Column { NameColumn = 0, SizeColumn = 1, StateColumn = 2, LinkColumn = 3 };
    static constexpr int kKeyRole = Qt::WhatsThisRole;  // role 5 of column 0
    // Rows whose widgets are built per refresh: a burst of queued tasks fills the list over a
    // few ticks instead of freezing the window once.
    static constexpr int kMaxRowsAddedPerRefresh = 200;
    static const char kHeaderText[];

    // What tells the two lists apart.
    struct Direction {
        EnumTaskType type;
        int refreshMs;
        int linkColumnWidth;
        const char* cancelAllCtrl;
        EnumTaskStatus failedStatus;
        const char* progressStyle;
        QSize progressSize;  // invalid: the bar's own size
    };

    void SetTabWidgetPtr(RZTaskViewWidget* panel) { this->panel = panel; }
    QTimer* RefreshTimer() const;
    // Items of the map that have no row yet: the cap held them back.
    bool RowsPending() const { return rowsPending; }

    // The row of a task key, null when it has none.
    QTreeWidgetItem* RowOfKey(const QString& key) const;
    QProgressBar* ProgressBarOf(QTreeWidgetItem* row) const;
    QTaskContrlLabel* LinkOf(QTreeWidgetItem* row) const;

public slots:
    void FreshShowTask();

protected:
    RZTaskListView(const Direction& direction, QWidget* parent);

    virtual void CopyMap(CTaskDispModel::TaskDispMap& out) = 0;
    virtual quint64 MapRevision() const = 0;
    virtual void ResetProgress(const QString& key) = 0;
    // Runs once per failure, at the refresh that first shows it.
    virtual void CheckNewFailure(const _TaskDispModelItem& item) = 0;
    virtual void ShowCount(int count) = 0;
    virtual void RowsRemoved() {}

    RZTaskViewWidget* Panel() const { return panel; }
    RZFileView* Pane() const;
    RZMyMainWindow* MainWindow() const;

private:
    void BuildHeaderRow();
    void SetHeaderWidgets(QTreeWidgetItem* header);
    QTreeWidgetItem* AddRow(const _TaskDispModelItem& item);
    void SetRowWidgets(QTreeWidgetItem* row, const _TaskDispModelItem& item);
    void ShowItemState(QTreeWidgetItem* row, const _TaskDispModelItem& item);
    void RemoveLeftRows(const CTaskDispModel::TaskDispMap& current);
    void RebuildRows(const CTaskDispModel::TaskDispMap& current);
    QString IconFile(const QString& name) const;

    const Direction direction;
    RZTaskDispTicker* ticker = nullptr;
    bool rowsPending = false;
    RZTaskViewWidget* panel = nullptr;
    std::map<QString, QTreeWidgetItem*> rows;  // by task key
};
