/*
 * Paints the task list's state and link cells from model roles rather than live widgets: a cell
 * with kProgressRole gets a progress bar, one with only kCtrlTextRole gets a cancel or retry link,
 * and any other cell is painted as usual. Three hidden widgets made in the constructor supply the
 * style, font, palette and height, and each is polished just before use so the list's style sheets
 * reach it. LinkRect, LinkFont and LinkColor give other code the same geometry and look that
 * PaintLink draws with, and sizeHint raises a row to the matching widget's height.
 */
#include "RZTaskRowDelegate.h"

#include "QTaskContrlLabel.h"
#include "RZTaskLinkAction.h"
#include "RZTaskListView.h"

#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QTreeWidget>

namespace {

bool IsRetry(const QModelIndex& index)
{
    // Only an exact match with kRetryCtrl counts as retry; any other control text, empty included,
    // is drawn as the cancel link.
    return index.data(RZTaskListView::kCtrlTextRole).toString() == QString::fromUtf8(RZTaskLinkAction::kRetryCtrl);
}

}  // namespace

RZTaskRowDelegate::RZTaskRowDelegate(const char* progressStyle, QTreeWidget* list)
    : QStyledItemDelegate(list), barLook(new QProgressBar(list))
{
    // PaintBar copies this range into its option, so the progress role is read as a percent.
    barLook->setRange(0, 100);
    barLook->setStyleSheet(progressStyle);
    // Both labels are built from an empty item: they serve only as looks, never as real controls.
    _TaskDispModelItem none;
    cancelLook = new QTaskContrlLabel(none, list);
    cancelLook->ShowCancel();
    retryLook = new QTaskContrlLabel(none, list);
    retryLook->ShowRetry();
    for (QWidget* look : {static_cast<QWidget*>(barLook), static_cast<QWidget*>(cancelLook),
                          static_cast<QWidget*>(retryLook)})
        look->hide();  // never shown, also when the list is
}

QRect RZTaskRowDelegate::LinkRect(const QRect& cell)
{
    // The link area is pinned to the cell's left edge: a cell at (100, 20) sized 200×24 gives a
    // rect at (100, 20), kWidth wide and 24 high.
    return QRect(cell.left(), cell.top(), QTaskContrlLabel::kWidth, cell.height());
}

const QTaskContrlLabel* RZTaskRowDelegate::LinkLook(bool retry) const
{
    const QTaskContrlLabel* look = retry ? retryLook : cancelLook;
    look->ensurePolished();  // the style sheet's font and colour
    return look;
}

QFont RZTaskRowDelegate::LinkFont(bool retry) const { return LinkLook(retry)->font(); }

QColor RZTaskRowDelegate::LinkColor(bool retry) const
{
    const QTaskContrlLabel* look = LinkLook(retry);
    // The colour is read through foregroundRole, so whichever role the style sheet sets is the one
    // used.
    return look->palette().color(look->foregroundRole());
}

void RZTaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant percent = index.data(RZTaskListView::kProgressRole);
    const bool link = index.data(RZTaskListView::kCtrlTextRole).isValid();
    if (!percent.isValid() && !link) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background as in the row's other cells, then what the widget would draw.
    QStyleOptionViewItem cell = option;
    // The text is cleared so the item style draws the background, selection and focus, but not the
    // display text under the bar or beside the link.
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* view = option.widget;
    // Without a widget in the option, the application style paints the cell.
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    // When a cell carries both roles, the bar wins.
    if (percent.isValid())
        PaintBar(painter, option, percent.toInt());
    else
        PaintLink(painter, option, index.data(Qt::DisplayRole).toString(), IsRetry(index));
}

void RZTaskRowDelegate::PaintBar(QPainter* painter, const QStyleOptionViewItem& option, int percent) const
{
    barLook->ensurePolished();
    QStyleOptionProgressBar bar;
    // initFrom takes the hidden bar's palette, font and direction, but not its orientation, which
    // the next line sets.
    bar.initFrom(barLook);
    bar.state |= QStyle::State_Horizontal;
    bar.rect = option.rect;
    bar.minimum = barLook->minimum();
    bar.maximum = barLook->maximum();
    bar.progress = percent;
    bar.textVisible = true;
    // The percent is formatted in the bar's locale: 42 gives "42%".
    bar.text = barLook->locale().toString(percent) + QLatin1Char('%');
    bar.textAlignment = Qt::AlignCenter;
    // The style may change the pen, brush or clip, so the painter is saved and restored to keep
    // later cells unaffected.
    painter->save();
    barLook->style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, barLook);
    painter->restore();
}

void RZTaskRowDelegate::PaintLink(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                                  bool retry) const
{
    const QTaskContrlLabel* look = LinkLook(retry);
    QPalette colours = look->palette();
    // On a selected row the link takes the selection's text colour: its own blue or red on the
    // selection's blue could not be read.
    if (option.state & QStyle::State_Selected) {
        // An unfocused list takes the inactive group's highlighted-text colour.
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        colours.setColor(look->foregroundRole(), option.palette.color(group, QPalette::HighlightedText));
    }
    painter->save();
    painter->setFont(look->font());
    look->style()->drawItemText(painter, LinkRect(option.rect), QStyle::visualAlignment(look->layoutDirection(), look->alignment()),
                                colours, true, text, look->foregroundRole());
    painter->restore();
}

QSize RZTaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // As high as the widget would make its row.
    if (index.data(RZTaskListView::kProgressRole).isValid()) {
        barLook->ensurePolished();
        // For example, a default height of 20 and a bar hint of 24 give a 24-pixel row.
        hint.setHeight(qMax(hint.height(), barLook->sizeHint().height()));
    } else if (index.data(RZTaskListView::kCtrlTextRole).isValid()) {
        hint.setHeight(qMax(hint.height(), LinkLook(IsRetry(index))->sizeHint().height()));
    }
    return hint;
}
