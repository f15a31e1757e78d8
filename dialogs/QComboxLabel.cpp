#include "QComboxLabel.h"

#include "RZUserSetDlg.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QTextEdit>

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
    list->setStyleSheet("font: 10pt");
    list->hide();
    connect(list, &QComboBox::textActivated, field, &QTextEdit::setPlainText);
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
    if (event->button() == Qt::LeftButton) {
        list->setFocus(Qt::PopupFocusReason);
        list->activateWindow();
        list->setCurrentIndex(GetText() == QStringLiteral("http代理") ? 1 : 0);
    }
    list->showPopup();
}

void QComboxLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    field->resize(width() - kArrowWidth, height());
}
