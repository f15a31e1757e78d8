/*
 * Tab-button label that switches between the hover and plain looks on enter and leave, but only
 * while not pressed, so the chosen tab keeps its look.
 */
#include "RZTaskCtrlLabel.h"

#include "RZLook.h"

RZTaskCtrlLabel::RZTaskCtrlLabel(QWidget* parent) : QLabel(parent) {}

void RZTaskCtrlLabel::enterEvent(QEnterEvent* event)
{
    if (!pressed)
        setStyleSheet(RZLook::TaskPanel::TabButtonHover);
    QLabel::enterEvent(event);
}

void RZTaskCtrlLabel::leaveEvent(QEvent* event)
{
    if (!pressed)
        setStyleSheet(RZLook::TaskPanel::TabButton);
    QLabel::leaveEvent(event);
}
