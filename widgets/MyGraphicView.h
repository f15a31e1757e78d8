#pragma once
#include <QGraphicsView>

// The translucent grey backdrop of the busy overlay; it ignores the mouse moving over it.
class MyGraphicView : public QGraphicsView {
    Q_OBJECT

public:
    MyGraphicView(QGraphicsScene* scene, QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
