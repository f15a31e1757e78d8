/*
 * A label for one hot-file category, used both in the tool bar's row and in the sub-category
 * pop-up. SetCateID reads the shared category map to decide whether the label is top-level. Hover
 * then bolds a sub-category, restyles 全部, or restyles another top-level label and opens the single
 * pop-up under it with that category's sub-categories. Leaving restores the look and closes the
 * pop-up unless the pointer moved down into it, and a left press has the tool bar load the
 * category.
 */
#include "RZHotFileCateLabel.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZHotFileSecMenuWidget.h"
#include "RZBrowserKeys.h"
#include "RZLook.h"

#include <QCursor>
#include <QMouseEvent>

namespace {

// Places the pop-up's top-left corner 3 px right of and 30 px below the label's top-left corner.
const QPoint kPopupOffset(3, 30);

QFont CateFont(bool bold)
{
    QFont font("宋体", 13);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace

RZHotFileCateLabel::RZHotFileCateLabel(const QString&, QRZToolBarWidget* bar) : QLabel(bar), toolBar(bar)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWindowFlags(Qt::FramelessWindowHint);
    setTextFormat(Qt::PlainText);  // category names come from the service
    setStyleSheet(RZLook::HotFiles::CategoryBare);
}

QString RZHotFileCateLabel::RestStyle() { return QString(RZLook::HotFiles::CategoryRest); }
QString RZHotFileCateLabel::HoverStyle() { return QString(RZLook::HotFiles::CategoryHover); }
QString RZHotFileCateLabel::AllRestStyle() { return QString(RZLook::HotFiles::AllRest); }
QString RZHotFileCateLabel::AllHoverStyle() { return QString(RZLook::HotFiles::AllHover); }

bool RZHotFileCateLabel::IsAll() const { return cateId == QLatin1String(RZKeys::CategoryRootId); }

void RZHotFileCateLabel::SetCateID(const QString& id)
{
    cateId = id;
    const auto& categories = CRZDataMgr::InitInstance()->hotCategories;
    auto it = categories.find(id);
    // An id missing from the map leaves isTopLevel as it was, which is true for a new label.
    if (it != categories.end())
        isTopLevel = it->second.pid == QLatin1String(RZKeys::CategoryRootId);
}

void RZHotFileCateLabel::enterEvent(QEnterEvent* event)
{
    // Sub-categories show hover only by weight. Only a top-level category other than 全部 opens the
    // pop-up, and popupShown records this for leaveEvent.
    if (!isTopLevel) {
        setFont(CateFont(true));
    } else if (IsAll()) {
        setStyleSheet(AllHoverStyle());
    } else {
        setStyleSheet(HoverStyle());
        RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
        popup->LoadHotSecLabels(cateId);
        popup->show();
        popup->update();
        popup->repaint();
        popup->move(mapToGlobal(QPoint(0, 0)) + kPopupOffset);
        popupShown = true;
    }
    QLabel::enterEvent(event);
}

void RZHotFileCateLabel::leaveEvent(QEvent* event)
{
    if (popupShown) {
        setStyleSheet(RestStyle());
        RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        // The band runs across the label's width, from its top down to the pop-up's bottom. With
        // the label at (100, 40), 80 px wide, and the pop-up ending at y 240, a pointer at (150,
        // 200) keeps the pop-up open and one at (200, 60) closes it.
        const QRect band(QPoint(topLeft.x(), topLeft.y()),
                         QPoint(topLeft.x() + width() - 1, popup->geometry().bottom()));
        if (!band.contains(QCursor::pos()) && isTopLevel) {
            popup->HidWidget();
            popup->hide();  // the pointer went elsewhere than into it
        }
        popupShown = false;
    } else {
        setFont(CateFont(false));
    }
    if (IsAll())
        setStyleSheet(AllRestStyle());
    QLabel::leaveEvent(event);
}

void RZHotFileCateLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !toolBar)
        return;
    // The bar may replace this label's row in here: copy what is needed first.
    const QString id = cateId;
    const bool sub = !isTopLevel;
    QPointer<RZHotFileCateLabel> self(this);
    QPointer<QRZToolBarWidget> bar = toolBar;
    RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
    popup->HidWidget();
    popup->hide();  // a choice is made: the pop-up has done its work
    bar->LoadSecondHotFileCate(id);
    // The first load may destroy the bar, so the guard is checked again before the second load.
    if (bar)
        bar->LoadHotCateFiles(id);
    // Only a sub-category label that still exists marks itself bold; top-level labels keep their
    // style sheet.
    if (self && sub)
        setFont(CateFont(true));
}
