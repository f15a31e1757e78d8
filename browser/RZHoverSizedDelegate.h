#pragma once
// Measures an item as it is drawn under the pointer. The folder trees' hover picture has a
// border the plain item lacks, so a column sized to its contents with the plain measure is
// too narrow for the hovered name, which the style then cuts with "…".
#include <QStyledItemDelegate>

class RZHoverSizedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The hovered width with the plain height: the rows keep their height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
