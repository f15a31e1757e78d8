#include "RZWindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

RZWindowDrag::RZWindowDrag(QWidget* window, StripTest inStrip)
    : QObject(window), window(window), inStrip(std::move(inStrip))
{
    window->installEventFilter(this);
}

RZWindowDrag* RZWindowDrag::ByTopRows(QWidget* window, int rows)
{
    return new RZWindowDrag(window, [window, rows](const QPoint& pos) {
        return pos.y() < rows && pos.x() >= 0 && pos.x() < window->width();
    });
}

RZWindowDrag* RZWindowDrag::ByStrip(QWidget* window, const QWidget* strip)
{
    // The strip is asked on every press: its size follows the window's layout.
    return new RZWindowDrag(window, [strip](const QPoint& pos) { return QRect(QPoint(0, 0), strip->size()).contains(pos); });
}

void RZWindowDrag::Start(Qt::MouseButton pressed, const QPoint& global)
{
    pressGlobal = global;
    windowAtPress = window->pos();
    // Never while the application's filters run (a drag lasts then): adding one reorders them.
    if (!IsDragging())
        qApp->installEventFilter(this);
    button = pressed;
}

void RZWindowDrag::End()
{
    if (!IsDragging())
        return;
    button = Qt::NoButton;
    qApp->removeEventFilter(this);
}

// Installed on the window, and on the application while a drag lasts: the window's own events
// may come twice, so each step here gives the same result when repeated.
bool RZWindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (watched == window && !window->isMaximized() && inStrip(press->position().toPoint()))
            Start(press->button(), press->globalPosition().toPoint());
        else if (press->button() == button)
            End();  // a new press of the drag's button, anywhere: another gesture
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!IsDragging())
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & button)) {
            End();
        } else if (watched == window && event->type() == QEvent::MouseMove) {
            const QPoint to = windowAtPress + (mouse->globalPosition().toPoint() - pressGlobal);
            if (to != window->pos())  // once for the second pass too: each move asks the window system
                window->move(to);
        }
        break;
    }
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        if (watched == window)
            End();
        break;
    default:
        break;
    }
    return false;
}
