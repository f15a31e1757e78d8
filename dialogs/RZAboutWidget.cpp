#include "RZAboutWidget.h"

#include "RZHelpers.h"
#include "RZShapedWindow.h"
#include "ui_RZAboutWidget.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const char* const kImageFolder = ":/RezmoDesk/image/WelcomDlg/";
}

RZAboutWidget::RZAboutWidget(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZAboutWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet("QFrame{background: transparent; border: 0px solid white;}");

    ui->label_Top->setPixmap(QPixmap(QLatin1String(kImageFolder) + "Top.png"));
    ui->label_Back->setPixmap(QPixmap(QLatin1String(kImageFolder) + "Back.png"));
    ui->label_Logo->setPixmap(QPixmap(QLatin1String(kImageFolder) + "logo.png"));
    ShowClose("Close.png");
    ui->label_Close->installEventFilter(this);
    ui->label_Process_Txt_2->setStyleSheet("color: rgb(255, 255, 255);");

    ui->label_PubTxt->setStyleSheet("color: rgb(130, 193, 215);");
    ui->label_PubTxt->setTextFormat(Qt::PlainText);
    ui->label_PubTxt->setText(VersionLine());
    ui->label_PubTxt->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

RZAboutWidget::~RZAboutWidget() = default;

QString RZAboutWidget::VersionLine()
{
    QString program = QCoreApplication::applicationFilePath();
    return QStringLiteral("版本: 1.0.0.1%1").arg(GetFileVesion(program));
}

void RZAboutWidget::ShowClose(const char* image)
{
    ui->label_Close->setPixmap(QPixmap(QLatin1String(kImageFolder) + QLatin1String(image)));
}

bool RZAboutWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->label_Close) {
        switch (event->type()) {
        case QEvent::Enter:
            ShowClose("CloseHover.png");
            break;
        case QEvent::Leave:
            ShowClose("Close.png");
            break;
        case QEvent::MouseButtonPress:
            ShowClose("ClosePress.png");
            break;
        case QEvent::MouseButtonRelease:
            accept();
            close();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
