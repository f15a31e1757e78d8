#include "RZFocusFrame.h"

#include <QApplication>

RZFocusFrame::RZFocusFrame(QWidget* window)
    : QFocusFrame(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void RZFocusFrame::Follow(QWidget* focused)
{
    QWidget* window = parentWidget();
    // A window going away hands its focus on from control to control: nothing to show then.
    if (!window->isVisible()) {
        setWidget(nullptr);
        return;
    }
    // Round the whole control: a field's editor fills its input label exactly, so a frame
    // round the editor alone would be cut off by the label.
    QWidget* control = focused;
    while (control && control->parentWidget() != window)
        control = control->parentWidget();
    setWidget(control);
}
