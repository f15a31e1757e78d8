/*
 * Closes the confirm dialog on a left-button press: the OK text accepts it, the Cancel text
 * rejects it, and any other text does nothing.
 */
#include "RZWaitMessageCtrlLabel.h"

#include "RZFileContolMessageDlg.h"

#include <QMouseEvent>

RZWaitMessageCtrlLabel::RZWaitMessageCtrlLabel(QWidget* parent)
    : QLabel(parent)
{
}

void RZWaitMessageCtrlLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // Other buttons, or a label with no dialog set, stop after the base handling.
    if (event->button() != Qt::LeftButton || !parentDlg)
        return;
    if (ctrlTxt == QStringLiteral("确定"))
        parentDlg->accept();
    else if (ctrlTxt == QStringLiteral("取消"))
        parentDlg->reject();
}
