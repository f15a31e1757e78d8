#include "RZScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {
const char kVerticalScrollStyle[] =
    "QScrollBar:vertical{width:15px;background:rgba(255,255,255,100);margin:15px 0px 16px 0px;}"
    "QScrollBar::handle:vertical{border-image:url(:/RezmoDesk/image/scroll/vertical bar.png);}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{border-image:url(:/RezmoDesk/image/scroll/vertical surface.png);}"
    "QScrollBar::sub-line:vertical{height:15px;subcontrol-position:top;border-image:url(:/RezmoDesk/image/scroll/up.png);}"
    "QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;border-image:url(:/RezmoDesk/image/scroll/down.png);}";
const char kHorizontalScrollStyle[] =
    "QScrollBar:horizontal{height:15px;background:rgba(255,255,255,100);margin:0px 15px 0px 15px;}"
    "QScrollBar::handle:horizontal{border-image:url(:/RezmoDesk/image/scroll/horizontal bar.png);}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{border-image:url(:/RezmoDesk/image/scroll/horizontal surface.png);}"
    "QScrollBar::sub-line:horizontal{width:15px;subcontrol-position:left;border-image:url(:/RezmoDesk/image/scroll/left.png);}"
    "QScrollBar::add-line:horizontal{width:15px;subcontrol-position:right;border-image:url(:/RezmoDesk/image/scroll/right.png);}";
}  // namespace

void ApplySharedScrollBarStyle(QAbstractScrollArea* view)
{
    QScrollBar* vertical = view->verticalScrollBar();
    vertical->setStyleSheet(kVerticalScrollStyle);
    vertical->setWindowFlags(vertical->windowFlags() | Qt::FramelessWindowHint);
    vertical->setAttribute(Qt::WA_TranslucentBackground);
    view->horizontalScrollBar()->setStyleSheet(kHorizontalScrollStyle);
}
