#include "RZTextEdit.h"

namespace {
const QColor kHintGrey(192, 192, 192);
const QColor kTyped(0, 0, 0);
}  // namespace

RZTextEdit::RZTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    SetTextColour(kHintGrey);
}

void RZTextEdit::SetFousOutTxt(QString hint)
{
    setPlaceholderText(hint);
}

void RZTextEdit::SetTextColour(const QColor& colour)
{
    QPalette shades = palette();
    shades.setColor(QPalette::Text, colour);
    shades.setColor(QPalette::PlaceholderText, kHintGrey);
    setPalette(shades);
}

void RZTextEdit::focusInEvent(QFocusEvent* event)
{
    SetTextColour(kTyped);
    QTextEdit::focusInEvent(event);
}

void RZTextEdit::focusOutEvent(QFocusEvent* event)
{
    if (toPlainText().isEmpty())
        SetTextColour(kHintGrey);
    QTextEdit::focusOutEvent(event);
}
