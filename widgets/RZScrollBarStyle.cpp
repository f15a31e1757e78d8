/*
 * Gives a scroll area's vertical bar the shared vertical style sheet, with no frame and a
 * see-through background, and its horizontal bar the shared horizontal style sheet.
 */
#include "RZScrollBarStyle.h"

#include "RZLook.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void ApplySharedScrollBarStyle(QAbstractScrollArea* view)
{
    QScrollBar* vertical = view->verticalScrollBar();
    vertical->setStyleSheet(RZLook::ScrollBar::Vertical);
    vertical->setWindowFlags(vertical->windowFlags() | Qt::FramelessWindowHint);
    vertical->setAttribute(Qt::WA_TranslucentBackground);
    view->horizontalScrollBar()->setStyleSheet(RZLook::ScrollBar::Horizontal);
}
