#include "RZMessageDlg.h"

#include "RZShapedWindow.h"
#include "ui_RZMessageDlg.h"

RZMessageDlg::RZMessageDlg(QString text, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZMessageDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet("QFrame{background: transparent; border: 0px solid white;}");
    status = Status_Ok;
    ui->label_Message->setTextFormat(Qt::PlainText);
    ui->label_Message->setText(text);
    ui->label_top->setStyleSheet("border-image:url(:/RezmoDesk/image/MessageDlg/Top.png);border:1px");
    ui->label_Back->setStyleSheet("border-image:url(:/RezmoDesk/image/MessageDlg/BackGround.png);border:5px");
    ui->label_OK->setPixmap(QPixmap(":/RezmoDesk/image/shareDlg/Ok.png"));
    ui->label_OK->SetContrlTxt(QStringLiteral("OK"));
    ui->label_Message->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

RZMessageDlg::~RZMessageDlg() = default;

void RZMessageDlg::setStatus(EnumStatus newStatus)
{
    status = newStatus;
    ui->label_Pic->setPixmap(QPixmap(newStatus == Status_Ok ? ":/RezmoDesk/image/shareDlg/OkIcon.png"
                                                            : ":/RezmoDesk/image/shareDlg/ErroIcon.png"));
}
