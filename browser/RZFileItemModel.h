#pragma once
// The file pane's item models. An entry dragged out of a view can only be moved, never copied:
// the disk holds each item once. The own files keep one order (RZFileOrder); a header click
// sorts by its column, moving whole rows so the selection stays on the same records.
#include "RZFileOrder.h"

#include <QStandardItemModel>

class RZFileItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // Sorts the own-file rows by that column; other rows (bin, hot files) as Qt does.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int SortColumn() const { return sortColumn; }
    Qt::SortOrder SortOrder() const { return sortOrder; }
    // The order new listings and single entries follow, without sorting the rows there are.
    void SetOrder(int column, Qt::SortOrder order);
    // The row at which an entry with this key belongs among the sorted rows.
    int RowFor(const RZFileOrder::Key& key) const;

private:
    int sortColumn = RZFileOrder::ByName;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};
