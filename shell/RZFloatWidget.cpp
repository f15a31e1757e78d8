#include "RZFloatWidget.h"

#include <QLabel>

namespace {
constexpr int kBadgeWidth = 157;
constexpr int kBadgeHeight = 84;
}

RZFloatWidget::RZFloatWidget(QWidget* parent)
    : QWidget(parent)
    , background(new QLabel(this))
    , statusPic(new QLabel(this))
{
    setObjectName("RZFloatWidget");
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet("QFrame{background: transparent; border: 0px solid white;}");
    resize(kBadgeWidth, kBadgeHeight);
    background->setObjectName("label_Bk");
    background->setGeometry(10, 10, 137, 64);
    background->setPixmap(QPixmap(":/RezmoDesk/image/floatWidget/floatWidget.png"));
    statusPic->setObjectName("label_StatusPic");
    statusPic->setGeometry(30, 30, 67, 18);
    statusPic->setPixmap(QPixmap(":/RezmoDesk/image/floatWidget/DrapToUpLoad.png"));
}
