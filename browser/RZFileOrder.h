#pragma once
// The one order of the own-file lists: folders first, then by the chosen column (name, size,
// type or time), ties by name and last by id, so the same records always list the same way
// whatever order the service named them in.
#include "RZRecords.h"

#include <QString>
#include <Qt>

namespace RZFileOrder {

// The row view's columns that an order can go by.
enum Column { ByName = 0, BySize = 1, ByType = 2, ByTime = 3 };

// What an entry is compared by, taken once from its record.
struct Key {
    QString id;
    QString name;    // as shown
    QString folded;  // the shown name case-folded, its numbers made to compare by value
    qint64 bytes = 0;
    qint64 when = 0;
    bool isDir = false;
};

Key KeyOf(const FileInfo& info, const QString& shownName);
// The shown name changed (a rename): the key follows it.
void Rename(Key& key, const QString& shownName);

// Whether a lists before b. Folders come first in both directions.
bool Before(const Key& a, const Key& b, int column, Qt::SortOrder order);

// Names compared as people read them: case aside, runs of digits by their value ("file2"
// before "file10").
int CompareNames(const QString& a, const QString& b);

}  // namespace RZFileOrder
