/*
 * A check box drawn with two pictures, flipped by a left press on the box itself. Space, or a left
 * press on its buddy text label, becomes a press and release sent to the box, so every flip runs
 * through mousePressEvent.
 */
#include "RZCheckLabel.h"

#include "RZLook.h"

#include <QCoreApplication>
#include <QKeyEvent>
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
    setFocusPolicy(Qt::TabFocus);
    // The box keeps the unchecked picture's size, and SetCheck scales either picture to it.
    resize(QPixmap(kUnChecked).size());
    SetCheck(state);
}

void RZCheckLabel::SetCheck(bool state)
{
    checkState = state;
    setPixmap(QPixmap(state ? kChecked : kUnChecked)
                  .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void RZCheckLabel::SetTextLabel(QLabel* text)
{
    // The old text label loses this filter, so a press there no longer flips the box.
    if (textLabel)
        textLabel->removeEventFilter(this);
    textLabel = text;
    if (!text)
        return;
    text->setBuddy(this);
    text->installEventFilter(this);
}

void RZCheckLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetCheck(!checkState);
}

void RZCheckLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier)
        return QLabel::keyPressEvent(event);
    // A held Space flips the box once; its repeats are swallowed, not passed to QLabel.
    if (!event->isAutoRepeat())
        ClickFromElsewhere();
}

bool RZCheckLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled()) {
        ClickFromElsewhere();
        // Returning true keeps the press from reaching the text label itself.
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

void RZCheckLabel::ClickFromElsewhere()
{
    // The centre of the box, for example (10, 10) for a 20 by 20 box.
    const QPointF at = QRectF(rect()).center();
    const QPointF global = mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    // The release carries NoButton because no button is held once it ends.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}
