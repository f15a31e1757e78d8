#include "RZHotFileCtrlLabel.h"

#include "RZHotFileOps.h"
#include "RZTreeView.h"

#include <QMouseEvent>

RZHotFileCtrlLabel::RZHotFileCtrlLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setStyleSheet("QLabel{color:rgb(0, 85, 255);font:bold 12pt \"宋体\";text-decoration:underline;}");
}

void RZHotFileCtrlLabel::SetCtrlText(QString text)
{
    ctrlText = text;
    setText(text);
}

void RZHotFileCtrlLabel::SetTreeView(RZTreeView* view) { treeView = view; }

void RZHotFileCtrlLabel::SetModeIndex(QModelIndex index) { cellIndex = index; }

void RZHotFileCtrlLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (ctrlText != QString::fromUtf8(RZHotFileOps::kSaveText) && ctrlText != QString::fromUtf8(RZHotFileOps::kFailedText))
        return;  // saved already
    if (!treeView)
        return;
    QPointer<RZHotFileCtrlLabel> self(this);
    const int r = treeView->SaveHotFiles(cellIndex);
    if (self)
        SetCtrlText(RZHotFileOps::StatusText(r));
}
