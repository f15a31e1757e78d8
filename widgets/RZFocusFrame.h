#pragma once
// The visible focus of a window drawn from artwork, whose controls (labels, frameless fields)
// draw none of their own: a focus frame round the window's control that holds the focus, the
// whole input label for a field inside one.
//
//   new RZFocusFrame(this);  // in the window's constructor, after its controls
#include <QFocusFrame>

class RZFocusFrame : public QFocusFrame {
public:
    explicit RZFocusFrame(QWidget* window);

private:
    void Follow(QWidget* focused);
};
