/*
 * Sets up the busy overlay's backdrop view: styled, never cached, anchored at its centre, without
 * scroll bars and 100 pixels square; its mouse-move handler is empty, so moves over it do nothing.
 */
#include "MyGraphicView.h"

#include "RZLook.h"

namespace {
constexpr int kBackdropSide = 100;
}

MyGraphicView::MyGraphicView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    setStyleSheet(RZLook::Busy::Backdrop);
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
