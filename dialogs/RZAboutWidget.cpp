/*
 * Sets up a frameless tool dialog with the welcome images, the logo and a version line. A filter
 * on the close label swaps its image on hover, leave and press, and closes the dialog on release.
 */
#include "RZAboutWidget.h"

#include "RZHelpers.h"
#include "RZLook.h"
#include "RZPicture.h"
#include "RZShapedWindow.h"
#include "RZVersion.h"
#include "ui_RZAboutWidget.h"

#include <QCoreApplication>
#include <QEvent>

RZAboutWidget::RZAboutWidget(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZAboutWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);

    ui->label_Top->setPixmap(QPixmap(RZLook::Welcome::Top));
    ui->label_Back->setPixmap(QPixmap(RZLook::Welcome::Back));
    ui->label_Logo->setPixmap(RZPicture::ForScreen(RZLook::Welcome::Logo));
    ShowClose(RZLook::Welcome::Close);
    // Without this filter the close label's enter, leave and mouse events would never reach
    // eventFilter.
    ui->label_Close->installEventFilter(this);
    ui->label_Process_Txt_2->setStyleSheet(RZLook::Text::White);

    ui->label_PubTxt->setStyleSheet(RZLook::Text::PaleBlue);
    // Plain text, so whatever the file version lookup returns shows literally.
    ui->label_PubTxt->setTextFormat(Qt::PlainText);
    ui->label_PubTxt->setText(VersionLine());
    ui->label_PubTxt->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

RZAboutWidget::~RZAboutWidget() = default;

QString RZAboutWidget::VersionLine()
{
    QString program = QCoreApplication::applicationFilePath();
    // The built-in version constant and the lookup's result for the running program's path are
    // joined with no separator between them.
    return QStringLiteral("版本: %1%2").arg(QStringLiteral(REZMO_VERSION), GetFileVesion(program));
}

void RZAboutWidget::ShowClose(const char* image)
{
    ui->label_Close->setPixmap(QPixmap(image));
}

bool RZAboutWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other watched object fall through unchanged.
    if (watched == ui->label_Close) {
        switch (event->type()) {
        case QEvent::Enter:
            ShowClose(RZLook::Welcome::CloseHover);
            break;
        case QEvent::Leave:
            ShowClose(RZLook::Welcome::Close);
            break;
        case QEvent::MouseButtonPress:
            ShowClose(RZLook::Welcome::ClosePressed);
            break;
        // A release goes to the label that took the press even when the pointer has moved off it,
        // so any press on the close label ends in closing.
        case QEvent::MouseButtonRelease:
            accept();
            close();
            break;
        default:
            break;
        }
    }
    // Every event, handled or not, is still passed on, so the label itself also receives it.
    return QDialog::eventFilter(watched, event);
}
