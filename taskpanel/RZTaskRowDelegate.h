#pragma once
// Draws the state and link cells of the task rows from the rows' data: a progress bar and a
// link with the looks of the bar and link widgets they stand for. The rows hold data only, so a
// list of 100,000 rows lays out and scrolls like one of 10.
#include <QFont>
#include <QStyledItemDelegate>

class QProgressBar;
class QTaskContrlLabel;
class QTreeWidget;

class RZTaskRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The look widgets are hidden children of `list`, so its style sheets reach them.
    RZTaskRowDelegate(const char* progressStyle, QTreeWidget* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of a link cell that shows the link and takes its clicks: as wide as a link label,
    // as high as the row.
    static QRect LinkRect(const QRect& cell);
    // The look of the cancel link or of the retry link.
    QFont LinkFont(bool retry) const;
    QColor LinkColor(bool retry) const;

private:
    const QTaskContrlLabel* LinkLook(bool retry) const;
    void PaintBar(QPainter* painter, const QStyleOptionViewItem& option, int percent) const;
    void PaintLink(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, bool retry) const;

    QProgressBar* barLook;
    QTaskContrlLabel* cancelLook;
    QTaskContrlLabel* retryLook;
};
