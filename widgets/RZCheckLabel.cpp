#include "RZCheckLabel.h"

#include "RZLook.h"

#include <QMouseEvent>

namespace {
const char* const kChecked = RZLook::CheckBox::Checked;
const char* const kUnChecked = RZLook::CheckBox::UnChecked;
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
