#pragma once
// A tree that tells the text its style would draw for an item in a state: the item's text, or
// that text cut with "…" to the text rectangle the style sheet leaves for the state.
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace rztest {

template <class Tree>
struct DrawProbe : Tree {
    using Tree::Tree;

    QString DrawnText(QTreeWidgetItem* item, QStyle::State state) const
    {
        struct Delegate : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        const QModelIndex index = this->indexFromItem(item);
        QStyleOptionViewItem option;
        this->initViewItemOption(&option);
        Delegate().initStyleOption(&option, index);
        option.rect = this->visualRect(index);
        option.state |= state;
        QStyle* style = this->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        return QFontMetrics(option.font).elidedText(option.text, option.textElideMode, text.width() - 2 * margin);
    }
};

}  // namespace rztest
