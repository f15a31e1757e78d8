/*
 * Measures each item plain and as hovered, keeping the wider of the two widths and the plain
 * height.
 */
#include "RZHoverSizedDelegate.h"

QSize RZHoverSizedDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem hovered(option);
    hovered.state |= QStyle::State_MouseOver;
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    return {qMax(plain.width(), QStyledItemDelegate::sizeHint(hovered, index).width()), plain.height()};
}
