#pragma once
// Small helpers for the task panel tests: the rows a list shows and their widgets.
#include "QTaskContrlLabel.h"
#include "RZTaskListView.h"

#include <QProgressBar>
#include <QStringList>
#include <QTest>

namespace panelfixture {

// Column-0 texts of the task rows, header row left out.
inline QStringList RowNames(const RZTaskListView* list)
{
    QStringList names;
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(RZTaskListView::NameColumn);
    return names;
}

inline QStringList RowKeys(const RZTaskListView* list)
{
    QStringList keys;
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        keys << list->topLevelItem(i)->data(RZTaskListView::NameColumn, RZTaskListView::kKeyRole).toString();
    return keys;
}

inline QTaskContrlLabel* LinkOfKey(const RZTaskListView* list, const QString& key)
{
    return list->LinkOf(list->RowOfKey(key));
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(2, 2));
}

}  // namespace panelfixture
