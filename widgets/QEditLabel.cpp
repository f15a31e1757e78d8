#include "QEditLabel.h"

#include "RZLook.h"

#include <QLineEdit>

void ClipFieldToLength(QLineEdit* field, int max)
{
    QString text = field->text();
    const int excess = text.size() - max;
    if (excess <= 0)
        return;
    // The characters just before the cursor are the ones that were just entered.
    const int cursor = field->cursorPosition();
    const int from = qMax(0, cursor - excess);
    text.remove(from, excess);
    field->setText(text);
}

QEditLabel::QEditLabel(QWidget* parent)
    : QLabel(parent)
    , edit(new QLineEdit(this))
{
    edit->setTextMargins(3, 0, 0, 0);
    edit->setWindowFlags(edit->windowFlags() | Qt::FramelessWindowHint);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    edit->setGeometry(rect());
    edit->setStyleSheet(RZLook::Field::Frameless);
    edit->setVisible(true);
    connect(edit, &QLineEdit::textChanged, this, &QEditLabel::SlotTextChange);
    // A custom menu that nobody provides: right-clicking the field opens nothing.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
}

QString QEditLabel::GetText() const
{
    return edit->text();
}

void QEditLabel::SetEditText(const QString& text)
{
    edit->setText(text);
}

void QEditLabel::SetEnable(bool enable)
{
    setEnabled(enable);
    edit->setEnabled(enable);
}

void QEditLabel::SetEnabel(bool writable)
{
    edit->setReadOnly(!writable);
}

void QEditLabel::SetFocusIn()
{
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setFocus(Qt::OtherFocusReason);
}

void QEditLabel::SlotTextChange(QString text)
{
    if (text.size() > maxLen) {
        // Clipping sets the text again; that change is the one told on, never the text over the limit.
        ClipFieldToLength(edit, maxLen);
        return;
    }
    emit SigTextKept(text);
}

void QEditLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    edit->resize(size());
}
