/*
 * Builds a frameless message box that shows the given text as plain text. Its OK label closes the
 * box through its key, and setStatus picks the status icon.
 */
#include "RZMessageDlg.h"

#include "RZLook.h"
#include "RZShapedWindow.h"
#include "ui_RZMessageDlg.h"

RZMessageDlg::RZMessageDlg(QString text, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZMessageDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);
    // The constructor sets no icon; label_Pic gets its image only through setStatus.
    status = Status_Ok;
    // Plain text, so markup in the message shows as typed.
    ui->label_Message->setTextFormat(Qt::PlainText);
    ui->label_Message->setText(text);
    ui->label_top->setStyleSheet(RZLook::MessageBox::Top);
    ui->label_Back->setStyleSheet(RZLook::MessageBox::Back);
    ui->label_OK->setPixmap(QPixmap(RZLook::MessageBox::Ok));
    // The OK label acts on this exact key when pressed.
    ui->label_OK->SetContrlTxt(QStringLiteral("OK"));
    ui->label_Message->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

RZMessageDlg::~RZMessageDlg() = default;

void RZMessageDlg::setStatus(EnumStatus newStatus)
{
    status = newStatus;
    // Every status other than Status_Ok, Status_Error included, shows the error icon.
    ui->label_Pic->setPixmap(QPixmap(newStatus == Status_Ok ? RZLook::MessageBox::OkIcon
                                                            : RZLook::MessageBox::ErrorIcon));
}
