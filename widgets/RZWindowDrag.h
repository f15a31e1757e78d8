#pragma once
// Frameless windows have no title bar to drag: this lets the user move one by pressing in its
// top strip and dragging. A maximized window stays where it is.
//
//   RZWindowDrag::ByTopRows(this, 25);            // the window's top 25 pixel rows
//   RZWindowDrag::ByStrip(this, ui->widget_Top);  // a rectangle of that widget's size at the top left
//
// The returned object is a child of the window; nothing else needs keeping.
//
// A drag lasts only while the button that started it is held. A control in the strip may open
// a menu or a modal dialog on its press, which then takes the release; so while a drag lasts,
// every mouse event of the application is watched: one that shows the button up, any new press
// of it, or the window hidden or deactivated ends the drag.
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

    bool IsDragging() const { return button != Qt::NoButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start(Qt::MouseButton pressed, const QPoint& global);
    void End();

    QWidget* window = nullptr;
    StripTest inStrip;
    // The button that started the drag; none while no drag lasts.
    Qt::MouseButton button = Qt::NoButton;
    QPoint pressGlobal;
    QPoint windowAtPress;
};
