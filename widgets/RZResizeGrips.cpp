/*
 * Eight thin child widgets resize a frameless window: four along its edges and four at its
 * corners. Each grip's edges set its cursor, its place and the sides of the window it moves.
 * GripKeeper is owned by the window and watches its resize and show events; on each one it
 * re-places and raises every direct-child grip, hiding them all while the window is maximized. A
 * left press first asks the platform window to resize itself. Only when that fails does the grip
 * follow the mouse, working out each move from the geometry and pointer position saved at the
 * press.
 */
#include "RZResizeGrips.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

Qt::CursorShape CursorFor(Qt::Edges edges)
{
    // Corners get the diagonal cursors, and a single edge gets the horizontal or vertical one.
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    return (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// Keeps the grips on the edges and above the window's own children.
class GripKeeper : public QObject {
public:
    explicit GripKeeper(QWidget* window) : QObject(window), window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            for (RZResizeGrip* grip : window->findChildren<RZResizeGrip*>(Qt::FindDirectChildrenOnly))
                grip->Place();
        return false;
    }

private:
    QWidget* window;
};

}  // namespace

RZResizeGrip::RZResizeGrip(QWidget* window, Qt::Edges edges) : QWidget(window), window(window), edges(edges)
{
    setCursor(CursorFor(edges));
    setAttribute(Qt::WA_NoSystemBackground);
    Place();
}

void RZResizeGrip::Place()
{
    const int t = kThickness;
    const int w = window->width(), h = window->height();
    // For a 400×300 window the left grip is 5×290 at (0,5), and the top-left corner is 5×5 at
    // (0,0).
    const int x = (edges & Qt::LeftEdge) ? 0 : (edges & Qt::RightEdge) ? w - t : t;
    const int y = (edges & Qt::TopEdge) ? 0 : (edges & Qt::BottomEdge) ? h - t : t;
    const int gw = (edges & (Qt::LeftEdge | Qt::RightEdge)) ? t : w - 2 * t;
    const int gh = (edges & (Qt::TopEdge | Qt::BottomEdge)) ? t : h - 2 * t;
    // The qMax calls keep edge grips from getting a negative size in windows under 10 pixels
    // across.
    setGeometry(x, y, qMax(0, gw), qMax(0, gh));
    setVisible(!window->isMaximized());
    // Raising keeps the grip above children the window adds later.
    raise();
}

void RZResizeGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || window->isMaximized())
        return;
    QWindow* handle = window->windowHandle();
    // If the window manager takes the drag, the grip does not follow the mouse itself.
    if (handle && handle->startSystemResize(edges))
        return;
    following = true;
    pressGlobal = event->globalPosition().toPoint();
    geometryAtPress = window->geometry();
}

void RZResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!following)
        return;
    // Each move is measured from the press rather than from the last move, so clamping at a limit
    // does not build up error.
    const QPoint d = event->globalPosition().toPoint() - pressGlobal;
    const QSize least = window->minimumSize(), most = window->maximumSize();
    // Dragging the left edge of a 400-wide window 250 to the right with a minimum width of 200
    // stops at width 200.
    QRect g = geometryAtPress;
    // Moving a left or top edge keeps the opposite edge still, within the size limits.
    if (edges & Qt::LeftEdge)
        g.setLeft(qBound(g.right() + 1 - most.width(), g.left() + d.x(), g.right() + 1 - least.width()));
    // Right and bottom change only the size, so the left and top stay as they were at the press.
    if (edges & Qt::RightEdge)
        g.setWidth(qBound(least.width(), g.width() + d.x(), most.width()));
    if (edges & Qt::TopEdge)
        g.setTop(qBound(g.bottom() + 1 - most.height(), g.top() + d.y(), g.bottom() + 1 - least.height()));
    if (edges & Qt::BottomEdge)
        g.setHeight(qBound(least.height(), g.height() + d.y(), most.height()));
    window->setGeometry(g);
}

void RZResizeGrip::mouseReleaseEvent(QMouseEvent*)
{
    following = false;
}

void RZResizeGrips::Attach(QWidget* window)
{
    const Qt::Edges all[] = {Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge,
                             Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                             Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
    for (Qt::Edges edges : all)
        new RZResizeGrip(window, edges);
    // The keeper is created after the grips, so it re-places all eight on every later resize or
    // show.
    new GripKeeper(window);
}
