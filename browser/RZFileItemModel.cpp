#include "RZFileItemModel.h"

#include "RZFileItem.h"

#include <algorithm>
#include <vector>

namespace {

RZFileItem* OwnEntry(QStandardItem* item)
{
    return item && item->type() == RZFileItem::kType ? static_cast<RZFileItem*>(item) : nullptr;
}

}  // namespace

void RZFileItemModel::SetOrder(int column, Qt::SortOrder order)
{
    sortColumn = column < 0 ? int(RZFileOrder::ByName) : column;
    sortOrder = order;
}

void RZFileItemModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        return;  // "unsorted": the rows stay as they are
    std::vector<RZFileItem*> entries;
    entries.reserve(size_t(rowCount()));
    for (int row = 0; row < rowCount(); ++row) {
        RZFileItem* entry = OwnEntry(item(row, 0));
        if (!entry) {
            QStandardItemModel::sort(column, order);  // not own files: Qt's text order
            return;
        }
        entries.push_back(entry);
    }
    SetOrder(column, order);
    // The order is worked out on the keys once; Qt then moves the rows by rank, keeping
    // selections and other persistent indexes on their records.
    std::sort(entries.begin(), entries.end(), [this](const RZFileItem* a, const RZFileItem* b) {
        return RZFileOrder::Before(a->Key(), b->Key(), sortColumn, sortOrder);
    });
    for (size_t rank = 0; rank < entries.size(); ++rank)
        entries[rank]->SetRank(int(rank));
    QStandardItemModel::sort(0, Qt::AscendingOrder);
}

int RZFileItemModel::RowFor(const RZFileOrder::Key& key) const
{
    int low = 0, high = rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const RZFileItem* entry = OwnEntry(item(middle, 0));
        if (entry && RZFileOrder::Before(key, entry->Key(), sortColumn, sortOrder))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
