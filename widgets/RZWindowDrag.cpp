#include "RZWindowDrag.h"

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

bool RZWindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!window->isMaximized() && inStrip(press->position().toPoint())) {
            pressGlobal = press->globalPosition().toPoint();
            windowAtPress = window->pos();
            dragging = true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (dragging)
            window->move(windowAtPress + (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressGlobal));
        break;
    case QEvent::MouseButtonRelease:
        dragging = false;
        break;
    default:
        break;
    }
    return false;
}
