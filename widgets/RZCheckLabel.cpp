#include "RZCheckLabel.h"

#include <QMouseEvent>

namespace {
const char* const kChecked = ":/RezmoDesk/image/setdlg/Checked.png";
const char* const kUnChecked = ":/RezmoDesk/image/setdlg/UnChecked.png";
}

RZCheckLabel::RZCheckLabel(QWidget* parent, bool state)
    : QLabel(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(QPixmap(kUnChecked).size());
    SetCheck(state);
}

void RZCheckLabel::SetCheck(bool state)
{
    checkState = state;
    setPixmap(QPixmap(state ? kChecked : kUnChecked)
                  .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void RZCheckLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetCheck(!checkState);
}
