#pragma once
// The image controls describe themselves in constant tables, one row per text key.
#include <QString>
#include <cstddef>

// The row of `table` whose `key` is `key`; null when none is.
template <class Row, std::size_t N>
const Row* FindRowByKey(const Row (&table)[N], const QString& key)
{
    for (const Row& row : table) {
        if (key == QString::fromUtf8(row.key))
            return &row;
    }
    return nullptr;
}
