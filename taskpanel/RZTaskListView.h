#pragma once
// The one mechanism behind the upload and download lists: a list that redraws itself from a
// copy of its map in the task display model on its own timer, which ticks only while the map
// changes or rows are still to be added. Rows are matched with the map's items by task key in
// one walk, so a refresh costs time linear in the rows; the first row is the header row, found
// by position. A task row holds data only; its delegate draws the bar and the link.
#include "CTaskDispModel.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <map>
#include <vector>

class QTaskContrlLabel;
class QTimer;
class RZTaskDispTicker;
class RZTaskRowDelegate;
class RZTaskPanelPane;
class RZTaskPanelWindow;
class RZTaskViewWidget;

class RZTaskListView : public QTreeWidget {
    Q_OBJECT

public:
    enum Column { NameColumn = 0, SizeColumn = 1, StateColumn = 2, LinkColumn = 3 };
    static constexpr int kKeyRole = Qt::WhatsThisRole;  // role 5 of column 0
    // Of a task row: the percent its bar shows (state column) and its link's control text
    // (link column, whose text is the link's).
    static constexpr int kProgressRole = Qt::UserRole;
    static constexpr int kCtrlTextRole = Qt::UserRole + 1;
    // Rows added per refresh. A burst of queued tasks fills the list over several refreshes,
    // each as soon as the window has handled its events, so it stays responsive meanwhile.
    static constexpr int kMaxRowsAddedPerRefresh = 5000;
    static const char kHeaderText[];

    // What tells the two lists apart.
    struct Direction {
        EnumTaskType type;
        int refreshMs;
        int linkColumnWidth;
        const char* cancelAllCtrl;
        EnumTaskStatus failedStatus;
        const char* progressStyle;
        // The revision of the map shown; read from any thread, also while the list goes.
        quint64 (CTaskDispModel::*revision)() const;
    };

    ~RZTaskListView() override;

    void SetTabWidgetPtr(RZTaskViewWidget* panel) { this->panel = panel; }
    QTimer* RefreshTimer() const;
    // Items of the map that have no row yet: the cap held them back.
    bool RowsPending() const { return rowsPending; }

    // The row of a task key, null when it has none.
    QTreeWidgetItem* RowOfKey(const QString& key) const;
    // The first row's "取消所有" label; task rows have none, their delegate draws the link.
    QTaskContrlLabel* LinkOf(QTreeWidgetItem* row) const;
    // Where a task row's link shows and takes clicks, in viewport coordinates.
    QRect LinkRectOf(QTreeWidgetItem* row) const;
    RZTaskRowDelegate* RowDelegate() const { return delegate; }

public slots:
    void FreshShowTask();

protected:
    RZTaskListView(const Direction& direction, QWidget* parent);

    virtual void CopyMap(CTaskDispModel::TaskDispMap& out) = 0;
    virtual void ResetProgress(const QString& key) = 0;
    // Runs once per failure, at the refresh that first shows it.
    virtual void CheckNewFailure(const _TaskDispModelItem& item) = 0;
    virtual void ShowCount(int count) = 0;
    virtual void RowsRemoved() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    RZTaskViewWidget* Panel() const { return panel; }
    RZTaskPanelPane* Pane() const;
    RZTaskPanelWindow* MainWindow() const;

private:
    // The name column gives up width to a narrow list, so the links at its right stay in sight.
    void FitNameColumn();
    void BuildHeaderRow();
    void SetHeaderWidgets(QTreeWidgetItem* header);
    QTreeWidgetItem* NewRow(const _TaskDispModelItem& item);
    void ShowItemState(QTreeWidgetItem* row, const _TaskDispModelItem& item);
    void ShowCancel(QTreeWidgetItem* row) const;
    static void ShowRetry(QTreeWidgetItem* row);
    void RemoveRows(const std::vector<QTreeWidgetItem*>& gone);
    void RebuildWithout(const std::vector<QTreeWidgetItem*>& gone);
    QTreeWidgetItem* LinkRowAt(const QPoint& pos) const;
    void ClickLink(QTreeWidgetItem* row);
    QIcon IconOf(const QString& name);

    const Direction direction;
    // Shared by every row that shows its cancel link.
    const QString cancelText;
    const QString cancelCtrl;
    RZTaskRowDelegate* delegate = nullptr;
    RZTaskDispTicker* ticker = nullptr;
    bool rowsPending = false;
    bool pointingAtLink = false;
    RZTaskViewWidget* panel = nullptr;
    std::map<QString, QTreeWidgetItem*> rows;  // by task key, in the map's order
    // The map as last copied, and the revision read before that copy.
    CTaskDispModel::TaskDispMap copy;
    quint64 copiedRevision = 0;
    bool copied = false;
    QHash<QString, QIcon> icons;               // by icon file
};
