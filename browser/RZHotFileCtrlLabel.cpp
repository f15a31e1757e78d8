/*
 * A save link for one hot-file row: a left press asks the tree view to save the row at the stored
 * persistent index, then shows the result as the link's text.
 */
#include "RZHotFileCtrlLabel.h"

#include "RZHotFileOps.h"
#include "RZLook.h"
#include "RZTreeView.h"

#include <QMouseEvent>

RZHotFileCtrlLabel::RZHotFileCtrlLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setStyleSheet(RZLook::HotFiles::SaveLink);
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
    // The save may rebuild the rows and delete this link, so the text is set only if the label
    // still exists.
    QPointer<RZHotFileCtrlLabel> self(this);
    const int r = treeView->SaveHotFiles(cellIndex);
    if (self)
        SetCtrlText(RZHotFileOps::StatusText(r));
}
