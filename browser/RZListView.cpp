#include "RZListView.h"

#include "CRZDataMgr.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZTreeView.h"

#include <QMouseEvent>
#include <QStandardItemModel>

RZListView::RZListView(QWidget* parent) : QListView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
}

QStandardItemModel* RZListView::ItemModel() const { return qobject_cast<QStandardItemModel*>(model()); }

QStandardItem* RZListView::FindItemByName(const QString& name) const
{
    QStandardItemModel* items = ItemModel();
    if (!items)
        return nullptr;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        QStandardItem* item = items->item(row, 0);
        if (item && item->text() == name)
            return item;
    }
    return nullptr;
}

void RZListView::GetSelIndexs(std::set<QString>& ids) const
{
    if (!selectionModel())
        return;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        ids.insert(index.data(RZTreeView::kIdRole).toString());
}

int RZListView::DeleteItem(const QString& id)
{
    QStandardItemModel* items = ItemModel();
    if (!items)
        return 0;
    int removed = 0;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        if (items->item(row, 0)->data(RZTreeView::kIdRole).toString() == id) {
            items->removeRow(row);
            ++removed;
        }
    }
    return removed > 0 ? 1 : 0;
}

void RZListView::ClearSelection() { clearSelection(); }

void RZListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !fileView)
        return;
    const QString id = index.data(RZTreeView::kIdRole).toString();
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    FileInfo record;
    if (id.isEmpty() || !model->GetFileInfo(id, record) || !record.isDir)
        return;
    fileView->EnterFolder(id, FolderStep::Down);
}

void RZListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (fileView)
        fileView->ChangeToolBarStatus();
    QListView::selectionChanged(selected, deselected);
}

bool RZListView::viewportEvent(QEvent* event)
{
    return ShowPlainItemToolTip(this, event) || QListView::viewportEvent(event);
}
