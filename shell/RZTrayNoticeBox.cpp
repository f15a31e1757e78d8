/*
 * Shows a frameless, always-on-top, tooltip-style box with a bold title and wrapped plain text at
 * the primary screen's bottom-right corner, and closes it by timer. A file-level QPointer tracks
 * the box on screen. Show closes that box before building the next one, and Current returns null
 * once the box has been closed and deleted.
 */
#include "RZTrayNoticeBox.h"

#include "RZLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 280;
constexpr int kMargin = 12;
// QPointer clears itself when the box is deleted, which WA_DeleteOnClose makes happen as soon as
// the box closes.
QPointer<RZTrayNoticeBox> current;
}

RZTrayNoticeBox::RZTrayNoticeBox(const QString& title, const QString& text)
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , titleLabel(new QLabel(title, this))
    , textLabel(new QLabel(text, this))
{
    setObjectName(QStringLiteral("RZTrayNoticeBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The box appears without taking focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(RZLook::MainWindow::TrayNotice);
    // Messages may carry server names: never markup.
    titleLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    setFixedWidth(kWidth);
}

RZTrayNoticeBox* RZTrayNoticeBox::Show(const QString& title, const QString& text, int msecs)
{
    if (current)
        current->close();
    auto* box = new RZTrayNoticeBox(title, text);
    // The width is fixed, but the height follows the wrapped text, so the size is settled before
    // it is used for placement.
    box->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: an available area whose right edge is 1919 and bottom edge is 1039, with a
        // 280x90 box, gives x = 1919-280-12 = 1627 and y = 1039-90-12 = 937.
        box->move(area.right() - box->width() - kMargin, area.bottom() - box->height() - kMargin);
    }
    box->show();
    // The box is the timer's context object, so a box that is replaced and deleted early is never
    // closed a second time.
    QTimer::singleShot(msecs, box, &QWidget::close);
    current = box;
    return box;
}

RZTrayNoticeBox* RZTrayNoticeBox::Current()
{
    return current;
}

QString RZTrayNoticeBox::Title() const
{
    return titleLabel->text();
}

QString RZTrayNoticeBox::Text() const
{
    return textLabel->text();
}
