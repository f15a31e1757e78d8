#include "RZTextEdit.h"

namespace {
const QColor kHintGrey(192, 192, 192);
const QColor kTyped(0, 0, 0);
}  // namespace

RZTextEdit::RZTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Text put back after a failed send is real input, so it is black from the start.
    SetTextColour(kTyped);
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
    // An empty box shows the grey placeholder by itself.
    QTextEdit::focusOutEvent(event);
}
