#pragma once
// Frameless windows have no frame to resize by: thin grips along the edges and at the corners.
// A press hands the resize to the window manager where it can take it, otherwise the grip
// follows the mouse itself; the window's minimum and maximum sizes hold either way.
//
//   RZResizeGrips::Attach(this);  // the grips are children of the window
#include <QWidget>

class RZResizeGrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThickness = 5;

    RZResizeGrip(QWidget* window, Qt::Edges edges);
    Qt::Edges Edges() const { return edges; }
    void Place();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* window;
    Qt::Edges edges;
    bool following = false;
    QPoint pressGlobal;
    QRect geometryAtPress;
};

namespace RZResizeGrips {
// Eight grips, kept on the window's edges as it resizes.
void Attach(QWidget* window);
}
