/*
 * Shows the share link read-only in a line edit without a context menu, and copies the link it
 * stored to the system clipboard on request.
 */
#include "RZShareUrlCopyWidget.h"

#include "ui_RZShareUrlCopyWidget.h"

#include <QClipboard>
#include <QGuiApplication>

RZShareUrlCopyWidget::RZShareUrlCopyWidget(QString& shareLink, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui_RZShareUrlCopyWidget>())
{
    ui->setupUi(this);
    ui->lineEdit->setText(shareLink);
    ui->lineEdit->setReadOnly(true);
    ui->lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // The link is kept as the widget's own value, so a later change to the caller's string is not
    // seen here.
    link = shareLink;
}

RZShareUrlCopyWidget::~RZShareUrlCopyWidget() = default;

void RZShareUrlCopyWidget::SlotCopyUrlToClipboard()
{
    // The main clipboard, not the selection, receives the link.
    QGuiApplication::clipboard()->setText(link, QClipboard::Clipboard);
}
