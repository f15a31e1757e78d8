/*
 * Times the upload task list against a bare QStandardItemModel and QTreeView, both fed from the
 * same display model that QueueTasks fills with N waiting tasks. The fill benchmarks time an empty
 * list up to its first paint. The refresh benchmarks fill and paint untimed, then time one more
 * pass over unchanged data. After timing, a list missing rows, or a client refresh that emitted
 * any model change, turns the result into -1.
 */
#include "TaskListFill.h"

#include "BenchSupport.h"
#include "CTaskDispModel.h"
#include "ListingFill.h"
#include "QRZTaskTabWidget.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>

namespace listing {

namespace {

// Role under which FillBare stores a row's progress and BareTaskRefresh reads it back.
constexpr int kProgressRole = Qt::UserRole;

// What the queue leaves in the display model for N picked 100-byte files.
void QueueTasks(int count)
{
    CTaskDispModel* display = CTaskDispModel::Instance();
    // Cleared first so each run holds only the tasks it queues, ids 1 to count.
    display->ClearAllUpLoadTask();
    for (int i = 1; i <= count; ++i)
        display->InsertUploadItem(QString::number(i), QStringLiteral("/home/user/picked/file%1.txt").arg(i),
                                  QStringLiteral("100"), TaskType_UpLoad, TaskStatus_Waiting);
}

// Refreshes as its timer would, the window's events handled between the batches.
void FillList(RZTaskListView* list)
{
    // The list may add its rows over several refreshes while RowsPending says more remain;
    // handling events between passes matches what the window sees between timer ticks.
    do {
        list->FreshShowTask();
        QCoreApplication::processEvents();
    } while (list->RowsPending());
}

// One row per map entry, in the map's order: the name with the upload icon, the size text, a state
// cell with progress 0, and a fixed action label.
void FillBare(QStandardItemModel& model, const CTaskDispModel::TaskDispMap& map)
{
    const QIcon icon(":/RezmoDesk/image/upLoading.ico");
    for (const auto& entry : map) {
        auto* state = new QStandardItem;
        state->setData(0, kProgressRole);
        model.appendRow({new QStandardItem(icon, entry.second.name), new QStandardItem(entry.second.sizeText), state,
                         new QStandardItem(QStringLiteral("取消"))});
    }
}

struct BareList {
    // Declared before the view, so the view is destroyed first and never outlives its model.
    QStandardItemModel model{0, 4};
    QTreeView view;
    BareList()
    {
        model.setHorizontalHeaderLabels({"文件路径", "文件大小", "状态", "操作"});
        view.setModel(&model);
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
    }
};

}  // namespace

double ClientTaskFill(int count)
{
    QueueTasks(count);
    RZTaskViewWidget panel;
    RZTaskListView* list = panel.TabWidget()->UpLoadList();
    const double seconds = TimedUntilPainted(panel, *list, [&] { FillList(list); });
    // The client list holds one top-level item more than the tasks, so a full fill has count + 1.
    return list->topLevelItemCount() == count + 1 ? seconds : -1;
}

double BareTaskFill(int count)
{
    QueueTasks(count);
    BareList bare;
    const double seconds = TimedUntilPainted(bare.view, bare.view, [&] {
        CTaskDispModel::TaskDispMap map;
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(map);
        FillBare(bare.model, map);
    });
    return bare.model.rowCount() == count ? seconds : -1;
}

double ClientTaskRefresh(int count)
{
    QueueTasks(count);
    RZTaskViewWidget panel;
    RZTaskListView* list = panel.TabWidget()->UpLoadList();
    TimedUntilPainted(panel, *list, [&] { FillList(list); });
    QAbstractItemModel* model = list->model();
    int changes = 0;
    const auto count_change = [&changes] { ++changes; };
    // Any of these signals during the unchanged refresh counts as a change and fails the run.
    QObject::connect(model, &QAbstractItemModel::dataChanged, count_change);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, count_change);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, count_change);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, count_change);
    QObject::connect(model, &QAbstractItemModel::modelReset, count_change);
    const double seconds = bench::Seconds([&] { list->FreshShowTask(); });
    // Nothing changed: nothing may be laid out or drawn again.
    return changes == 0 && list->topLevelItemCount() == count + 1 ? seconds : -1;
}

double BareTaskRefresh(int count)
{
    // The least a refresh can do: copy the map and look at every row's progress.
    QueueTasks(count);
    BareList bare;
    TimedUntilPainted(bare.view, bare.view, [&] {
        CTaskDispModel::TaskDispMap map;
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(map);
        FillBare(bare.model, map);
    });
    int unchanged = 0;
    const double seconds = bench::Seconds([&] {
        CTaskDispModel::TaskDispMap map;
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(map);
        // Rows are matched to entries by position, so this relies on the copy listing entries in
        // the same order FillBare added them.
        int row = 0;
        for (const auto& entry : map) {
            const QModelIndex state = bare.model.index(row++, 2);
            unchanged += state.data(kProgressRole).toInt() == static_cast<int>(entry.second.progress * 100);
        }
    });
    return unchanged == count ? seconds : -1;
}

}  // namespace listing
