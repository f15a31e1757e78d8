/*
 * A single splash dialog, built once with its pictures and frameless shaped window. StartProcess
 * creates the frame timer on first call, and the show and hide events start and stop that timer,
 * so the progress picture advances only while the splash is visible.
 */
#include "RZWelcomWidget.h"

#include "RZLook.h"
#include "RZPicture.h"
#include "RZShapedWindow.h"
#include "ui_RZWelcomWidget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

RZWelcomWidget* RZWelcomWidget::InitInstance()
{
    // Built on first use and deleted with the application object, before Qt's own statics go.
    static QPointer<RZWelcomWidget> instance;
    if (!instance) {
        instance = new RZWelcomWidget;
        // deleteLater on aboutToQuit frees the dialog while the event loop is still running; the
        // QPointer then reads null.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return instance;
}

RZWelcomWidget::RZWelcomWidget()
    : QDialog(nullptr)
    , ui(std::make_unique<Ui_RZWelcomWidget>())
{
    ui->setupUi(this);
    frame = 1;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);
    setWindowIcon(QIcon(RZLook::App::Logo));
    ui->label_Top->setPixmap(QPixmap(RZLook::Welcome::Top));
    ui->label_Back->setPixmap(QPixmap(RZLook::Welcome::Back));
    ui->label_Logo->setPixmap(RZPicture::ForScreen(RZLook::Welcome::Logo));
    ui->label_Process_Txt->setAlignment(Qt::AlignCenter);
    ui->label_Process_Txt->setStyleSheet(RZLook::Text::PaleBlue);
    ui->label_Process_Txt_2->setStyleSheet(RZLook::Text::White);
}

RZWelcomWidget::~RZWelcomWidget() = default;

void RZWelcomWidget::StartProcess(QWidget*)
{
    // The timer is created once; later calls only restart it.
    if (!animateTimer) {
        animateTimer = new QTimer(this);
        animateTimer->setInterval(kFrameIntervalMs);
        connect(animateTimer, &QTimer::timeout, this, &RZWelcomWidget::onAnimateTimerTimeout);
    }
    // A hidden splash leaves the timer stopped, and showEvent starts it when the splash appears.
    if (isVisible())
        animateTimer->start();
}

void RZWelcomWidget::onAnimateTimerTimeout()
{
    ui->label_Process->setPixmap(
        QPixmap(QString::fromLatin1(RZLook::Welcome::ProgressFrame).arg(frame)));
    // Cycles through 1 to kFrameCount: frame 3 becomes 4, and frame 8 becomes 8 % 8 + 1 = 1.
    frame = frame % kFrameCount + 1;
}

void RZWelcomWidget::showEvent(QShowEvent* event)
{
    activateWindow();
    // The timer is null until StartProcess, so a splash shown before that does not animate.
    if (animateTimer)
        animateTimer->start();
    QDialog::showEvent(event);
}

void RZWelcomWidget::hideEvent(QHideEvent* event)
{
    if (animateTimer)
        animateTimer->stop();
    QDialog::hideEvent(event);
}
