/*
 * Runs the share dialog's e-mail page. The address box shows a placeholder hint, and the send
 * button is connected to the dialog's mail slot. The page reads the box into a set of addresses
 * and writes addresses back into it after a failed send.
 */
#include "RZShareWithEmailWidget.h"

#include "RZShareFileDlg.h"
#include "ui_RZShareWithEmailWidget.h"

#include <QMouseEvent>

RZShareWithEmailWidget::RZShareWithEmailWidget(RZShareFileDlg* shareDlg)
    : QWidget(nullptr)
    , ui(std::make_unique<Ui_RZShareWithEmailWidget>())
    , dlg(shareDlg)
{
    ui->setupUi(this);
    ui->textEdit_Emails->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->textEdit_Emails->SetFousOutTxt(HintText());
    // The button reaches the same slot as the send label, so the sending guard covers both.
    connect(ui->pushButton_Send, &QPushButton::clicked, dlg, &RZShareFileDlg::SlotShareWithEmail);
}

RZShareWithEmailWidget::~RZShareWithEmailWidget() = default;

QString RZShareWithEmailWidget::HintText()
{
    // Addresses of a domain reserved for examples: nothing could reach them even if typed.
    return QStringLiteral("  可同时发送给5个好友,每行一个地址\n  例如:friend@example.com\n  colleague@example.org");
}

void RZShareWithEmailWidget::GetShareEMails(std::set<QString>& addresses)
{
    QString text = ui->textEdit_Emails->toPlainText();
    // Lines are cut from the end: "a\n\nb" gives "b", then "", then "a"; the empty line is
    // skipped, so a and b are added. Lines are not trimmed, so "a " with a trailing space is kept
    // as typed.
    while (!text.isEmpty()) {
        const qsizetype cut = text.lastIndexOf(QLatin1Char('\n'));
        const QString line = cut < 0 ? text : text.mid(cut + 1);
        // The set is only added to and never cleared, so earlier contents remain.
        if (!line.isEmpty())
            addresses.insert(line);
        text = cut < 0 ? QString() : text.left(cut);
    }
}

void RZShareWithEmailWidget::SetAddresses(const std::vector<QString>& addresses)
{
    QStringList lines;
    for (const QString& address : addresses)
        lines << address;
    // Joining with a line break lets GetShareEMails read back exactly these addresses.
    ui->textEdit_Emails->setPlainText(lines.join(QLatin1Char('\n')));
}

void RZShareWithEmailWidget::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first; a left click on the page then takes the focus from the address
    // box.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        ui->textEdit_Emails->clearFocus();
}
