#include "RZWelcomWidget.h"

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
    setStyleSheet("QFrame{background: transparent; border: 0px solid white;}");
    setWindowIcon(QIcon(":/RezmoDesk/image/RezmoLogo.png"));
    ui->label_Top->setPixmap(QPixmap(":/RezmoDesk/image/WelcomDlg/Top.png"));
    ui->label_Back->setPixmap(QPixmap(":/RezmoDesk/image/WelcomDlg/Back.png"));
    ui->label_Logo->setPixmap(QPixmap(":/RezmoDesk/image/WelcomDlg/logo.png"));
    ui->label_Process_Txt->setAlignment(Qt::AlignCenter);
    ui->label_Process_Txt->setStyleSheet("color: rgb(130, 193, 215);");
    ui->label_Process_Txt_2->setStyleSheet("color: rgb(255, 255, 255);");
}

RZWelcomWidget::~RZWelcomWidget() = default;

void RZWelcomWidget::StartProcess(QWidget*)
{
    if (!animateTimer) {
        animateTimer = new QTimer(this);
        animateTimer->setInterval(kFrameIntervalMs);
        connect(animateTimer, &QTimer::timeout, this, &RZWelcomWidget::onAnimateTimerTimeout);
    }
    if (isVisible())
        animateTimer->start();
}

void RZWelcomWidget::onAnimateTimerTimeout()
{
    ui->label_Process->setPixmap(
        QPixmap(QStringLiteral(":/RezmoDesk/image/WelcomDlg/Process%1.png").arg(frame)));
    frame = frame % kFrameCount + 1;
}

void RZWelcomWidget::showEvent(QShowEvent* event)
{
    activateWindow();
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
