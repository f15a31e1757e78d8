#pragma once
// Frameless windows have no title bar to drag: this lets the user move one by pressing in its
// top strip and dragging. A maximized window stays where it is.
//
//   RZWindowDrag::ByTopRows(this, 25);            // the window's top 25 pixel rows
//   RZWindowDrag::ByStrip(this, ui->widget_Top);  // a rectangle of that widget's size at the top left
//
// The returned object is a child of the window; nothing else needs keeping.
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

class RZWindowDrag : public QObject {
    Q_OBJECT

public:
    using StripTest = std::function<bool(const QPoint& windowPos)>;

    RZWindowDrag(QWidget* window, StripTest inStrip);

    static RZWindowDrag* ByTopRows(QWidget* window, int rows);
    static RZWindowDrag* ByStrip(QWidget* window, const QWidget* strip);

    bool IsDragging() const { return dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window = nullptr;
    StripTest inStrip;
    bool dragging = false;
    QPoint pressGlobal;
    QPoint windowAtPress;
};
