/*
 * Lays a password field over its label, which carries the background. The borderless field hides
 * what is typed and fills the label, and ClipFieldToLength cuts every change back to maxLen.
 */
#include "QPassWordLabel.h"

#include "QEditLabel.h"
#include "RZLook.h"

#include <QLineEdit>

QPassWordLabel::QPassWordLabel(QWidget* parent)
    : QLabel(parent)
    , edit(new QLineEdit(this))
{
    // Sized from the label at construction; resizeEvent resizes the field to match the label
    // afterwards.
    edit->setGeometry(1, 0, width(), height());
    edit->setEchoMode(QLineEdit::Password);
    edit->setTextMargins(3, 0, 0, 0);
    edit->setWindowFlags(edit->windowFlags() | Qt::FramelessWindowHint);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    edit->setStyleSheet(RZLook::Field::NoBorder);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setVisible(true);
    connect(edit, &QLineEdit::textChanged, this, &QPassWordLabel::SlotTextChange);
}

QString QPassWordLabel::GetText() const
{
    return edit->text();
}

void QPassWordLabel::SetEditText(QString text)
{
    edit->setText(text);
}

void QPassWordLabel::SetEnable(bool enable)
{
    edit->setEnabled(enable);
    setEnabled(enable);
}

void QPassWordLabel::SlotTextChange(QString)
{
    // Clipping calls setText, which fires textChanged again; that second call finds the text
    // within the limit and returns at once.
    ClipFieldToLength(edit, maxLen);
}

void QPassWordLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    edit->resize(size());
}
