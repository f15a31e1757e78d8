#include "MyGraphicView.h"

namespace {
constexpr int kBackdropSide = 100;
}

MyGraphicView::MyGraphicView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    setStyleSheet("QFrame{background: transparent; border: 1px solid gray;border-radius:5px;}");
    setCacheMode(QGraphicsView::CacheNone);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::RubberBandDrag);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(kBackdropSide, kBackdropSide);
}

void MyGraphicView::mouseMoveEvent(QMouseEvent*)
{
}
