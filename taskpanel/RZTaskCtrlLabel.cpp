#include "RZTaskCtrlLabel.h"

const char RZTaskCtrlLabel::kNormalStyle[] = "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/UpDownBt.png)}";
const char RZTaskCtrlLabel::kHoverStyle[] =
    "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/UpDownBtMouseHover.png)}";

RZTaskCtrlLabel::RZTaskCtrlLabel(QWidget* parent) : QLabel(parent) {}

void RZTaskCtrlLabel::enterEvent(QEnterEvent* event)
{
    if (!pressed)
        setStyleSheet(kHoverStyle);
    QLabel::enterEvent(event);
}

void RZTaskCtrlLabel::leaveEvent(QEvent* event)
{
    if (!pressed)
        setStyleSheet(kNormalStyle);
    QLabel::leaveEvent(event);
}
