/*
 * A clickable label holding its own copy of a task item. Its control text, not its shown text,
 * picks the action that RZTaskLinkAction::Run performs for the item's key and the nearest
 * RZTaskViewWidget ancestor.
 */
#include "QTaskContrlLabel.h"

#include "RZLook.h"
#include "RZTaskLinkAction.h"
#include "RZTaskViewWidget.h"

#include <QMouseEvent>
#include <QResizeEvent>

QTaskContrlLabel::QTaskContrlLabel(_TaskDispModelItem& item, QWidget* parent) : QLabel(parent), item(item)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(RZLook::TaskPanel::Link);
}

void QTaskContrlLabel::ShowRetry()
{
    setText(QString::fromUtf8(RZTaskLinkAction::kRetryText));
    ctrlText = QString::fromUtf8(RZTaskLinkAction::kRetryCtrl);
    setStyleSheet(RZLook::TaskPanel::RetryLink);
}

void QTaskContrlLabel::ShowCancel()
{
    setText(QString::fromUtf8(RZTaskLinkAction::kCancelText));
    // The cancel control text depends on the item's type: download or upload.
    ctrlText = RZTaskLinkAction::CancelCtrl(item.type);
    setStyleSheet(RZLook::TaskPanel::Link);
}

void QTaskContrlLabel::resizeEvent(QResizeEvent* event)
{
    // Only a width other than kWidth triggers a resize, so the resize event this causes does not
    // resize again.
    if (width() != kWidth)
        resize(kWidth, event->size().height());
    QLabel::resizeEvent(event);
}

void QTaskContrlLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    RZTaskViewWidget* panel = nullptr;
    // The panel stays null when no ancestor is an RZTaskViewWidget; Run accepts that.
    for (QWidget* up = parentWidget(); up && !panel; up = up->parentWidget())
        panel = qobject_cast<RZTaskViewWidget*>(up);
    // Copied before ShowCancel overwrites ctrlText; without the copy, a retry click would run as a
    // cancel.
    const QString action = ctrlText;
    if (action == QString::fromUtf8(RZTaskLinkAction::kRetryCtrl))
        ShowCancel();
    RZTaskLinkAction::Run(action, item.key, panel);
}
