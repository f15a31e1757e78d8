/*
 * A label that shows the current choice in a read-only text field and keeps a hidden combo box
 * whose popup serves as the choice list. The field's text is the value: picking in the popup
 * writes the text into it, and the list index is set from that text whenever the list opens. Key
 * presses in the field are filtered into steps through the choices or opening the popup, and mouse
 * presses land on the label itself.
 */
#include "QComboxLabel.h"

#include "RZLook.h"
#include "RZUserSetDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <algorithm>

namespace {
const QSize kListSize(125, 22);
// The picture's arrow stays visible at the right.
constexpr int kArrowWidth = 20;
}  // namespace

QComboxLabel::QComboxLabel(QWidget* parent)
    : QLabel(parent)
    , field(new QTextEdit(this))
    , list(new QComboBox(this))
{
    field->setReadOnly(true);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setTabChangesFocus(true);
    field->setAcceptRichText(false);
    field->setVisible(true);
    // A press on the shown choice opens the list, as one on the arrow does.
    field->setAttribute(Qt::WA_TransparentForMouseEvents);

    list->setEditable(false);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, QColor(247, 249, 249));
    list->setPalette(palette);
    list->resize(kListSize);
    list->setStyleSheet(RZLook::Settings::ProxyTypeList);
    list->hide();
    // textActivated fires only on a pick by the user, so setting the index in OpenList does not
    // rewrite the field.
    connect(list, &QComboBox::textActivated, field, [this](const QString& text) {
        field->setPlainText(text);
        // The hidden list had the focus while it was open: the next Tab goes on from the field.
        field->setFocus(Qt::PopupFocusReason);
    });
    field->installEventFilter(this);
}

void QComboxLabel::AddItems(QStringList items)
{
    for (const QString& item : items)
        list->addItem(item);
}

void QComboxLabel::SetText(QString text)
{
    field->setPlainText(text);
}

QString QComboxLabel::GetText() const
{
    return field->toPlainText();
}

void QComboxLabel::ConnextTxtChange(RZUserSetDlg* dlg)
{
    connect(field, &QTextEdit::textChanged, dlg, &RZUserSetDlg::SlotTextChange);
}

void QComboxLabel::mousePressEvent(QMouseEvent* event)
{
    // Any other button opens the popup without moving the focus or syncing the index from the
    // field.
    if (event->button() != Qt::LeftButton) {
        list->showPopup();
        return;
    }
    list->setFocus(Qt::PopupFocusReason);
    list->activateWindow();
    OpenList();
}

bool QComboxLabel::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the field are handled. Every other event takes the base class path.
    if (watched != field || event->type() != QEvent::KeyPress)
        return QLabel::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (alt)
            OpenList();
        else
            Step(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Space:
    case Qt::Key_F4:
        OpenList();
        return true;
    default:
        return false;  // Tab, Enter and Escape still reach the dialog
    }
}

void QComboxLabel::OpenList()
{
    // findText gives -1 when the field's text is not one of the items, so the list then opens on
    // the first item.
    list->setCurrentIndex(std::max(0, list->findText(GetText())));
    list->showPopup();
}

void QComboxLabel::Step(int by)
{
    // When the text is not an item, at is -1, and both directions land on item 0. For example, Up
    // gives clamp(-2, 0, n-1) = 0. At the last of three items, Down gives clamp(3, 0, 2) = 2,
    // which equals at, so nothing changes.
    const int at = list->findText(GetText());
    const int next = std::clamp(at + by, 0, list->count() - 1);
    if (next != at)
        SetText(list->itemText(next));
}

void QComboxLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The field stops kArrowWidth short of the right edge, leaving the label's picture visible
    // there.
    field->resize(width() - kArrowWidth, height());
}
