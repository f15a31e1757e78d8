#pragma once
// The rows a task list shows, what their links and bars show and draw, presses on the links
// where the rows draw them, and requests queued by hand to fill them.
#include "CRZTaskQueMgr.h"
#include "QTaskContrlLabel.h"
#include "RZTaskListView.h"
#include "RZTaskViewWidget.h"

#include <QImage>
#include <QStringList>
#include <QTest>

namespace rztest {

// Queues a request of a made-up file or folder in /tmp and returns its task key.
inline QString QueueTaskRow(EnumTaskType type, const QString& name, bool isFolder = false)
{
    _ActionInfo action;
    action.type = type;
    action.isFolder = isFolder;
    action.path = name;
    action.localDir = "/tmp";
    action.file.name = name;
    action.file.id = "id-" + name;
    action.file.length = "100";
    action.file.isDir = isFolder;
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    const int id = queue->NextTaskId();
    queue->AddTaskToDuelingListLast(action);
    return QString::number(id);
}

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

// The link text of a task's row ("取消", "点击重试"), empty when it has no row.
inline QString LinkText(const RZTaskListView* list, const QString& key)
{
    const QTreeWidgetItem* row = list->RowOfKey(key);
    return row ? row->text(RZTaskListView::LinkColumn) : QString();
}

// The control text that selects what the link does.
inline QString LinkCtrl(const RZTaskListView* list, const QString& key)
{
    const QTreeWidgetItem* row = list->RowOfKey(key);
    return row ? row->data(RZTaskListView::LinkColumn, RZTaskListView::kCtrlTextRole).toString() : QString();
}

// The percent a task's bar shows; -1 without a row.
inline int Progress(const RZTaskListView* list, const QString& key)
{
    const QTreeWidgetItem* row = list->RowOfKey(key);
    return row ? row->data(RZTaskListView::StateColumn, RZTaskListView::kProgressRole).toInt() : -1;
}

// The panel on screen at a size a window gives it, so rows are laid out and drawn.
inline void ShowPanel(RZTaskViewWidget& panel)
{
    panel.resize(900, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(2, 2));
}

// The point inside a row's link where a user would press.
inline QPoint LinkPoint(RZTaskListView* list, QTreeWidgetItem* row)
{
    list->scrollToItem(row);
    const QRect link = list->LinkRectOf(row);
    return link.isValid() ? link.topLeft() + QPoint(4, link.height() / 2) : QPoint(-1, -1);
}

// A press on the link of a task's row, where its list draws it.
inline void ClickLink(RZTaskListView* list, const QString& key, Qt::MouseButton button = Qt::LeftButton)
{
    QTreeWidgetItem* row = list->RowOfKey(key);
    QVERIFY2(row, qPrintable(key));
    const QPoint at = LinkPoint(list, row);
    QVERIFY(list->viewport()->rect().contains(at));
    QTest::mousePress(list->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), button, Qt::NoModifier, at);
}

// Pixels of exactly this colour in a rectangle of the list as drawn.
inline int PixelsOf(RZTaskListView* list, const QRect& rect, const QColor& color)
{
    const QImage image = list->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == color;
    return count;
}

inline const QColor kLinkBlue(0, 85, 255);
inline const QColor kRetryRed(255, 0, 0);

// Pixels of a colour in the link of a task's row as drawn (the list must be shown).
inline int LinkPixels(RZTaskListView* list, const QString& key, const QColor& color)
{
    QTreeWidgetItem* row = list->RowOfKey(key);
    if (!row)
        return -1;
    LinkPoint(list, row);  // scrolled into view
    return PixelsOf(list, list->LinkRectOf(row), color);
}

}  // namespace rztest
