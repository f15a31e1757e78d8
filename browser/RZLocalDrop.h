#pragma once
// Local files and folders dragged onto a file view: which drags the view takes and what a drop
// queues. Shared by the row view and the icon view, which differ only in the rows they show.
#include <QList>
#include <QUrl>
#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;
class RZBrowserPane;

namespace RZLocalDrop {

// Whether the view shows the rows a drop goes into: own files in the view's own mode.
using ShownName = std::function<bool(const QString& name)>;

void DragEnter(QDragEnterEvent* event, bool takesDrops);
void DragMove(QDragMoveEvent* event, bool takesDrops);
void DragLeave(QDragLeaveEvent* event, bool takesDrops);
// Queues the dropped items as uploads into the pane's current folder. A dropped folder avoids
// the names the view shows ("name(k)"). Returns false when the drop was not taken.
bool Drop(QDropEvent* event, QWidget* view, RZBrowserPane* pane, const ShownName& shown);
// The same for a list of URLs, without the event.
bool DropUrls(const QList<QUrl>& urls, RZBrowserPane* pane, const ShownName& shown);

}  // namespace RZLocalDrop
