#include "RZHotFilePageLabel.h"

#include "RZHotFilePageWidget.h"
#include "RZLook.h"

#include <QMouseEvent>

RZHotFilePageLabel::RZHotFilePageLabel(QWidget* parent, EnumHotFilePageLabelType type) : QLabel(parent), kind(type)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The font is the widget's own, not the style sheet's, so the pager can mark the current page.
    setStyleSheet(RZLook::HotFiles::PageLabel);
    setFont(RZHotFilePageWidget::PageFont(RZHotFilePageWidget::Font_Current));
}

void RZHotFilePageLabel::SetPageInfo(int page, QString cate)
{
    pageNo = page;
    cateId = cate;
}

void RZHotFilePageLabel::SetHotFilePageWidget(RZHotFilePageWidget* widget) { pager = widget; }

void RZHotFilePageLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pager) {
        // The pager may rebuild its page labels in here: only the guard tells whether this
        // label still belongs to it afterwards.
        QPointer<RZHotFilePageLabel> self(this);
        switch (kind) {
        case PageLabel_Front:
            pager->FrontPage();
            break;
        case PageLabel_Back:
            pager->BackPage();
            break;
        case PageLabel_Number:
            pager->LoadCatePage(pageNo, cateId);
            if (self)
                setFont(RZHotFilePageWidget::PageFont(RZHotFilePageWidget::Font_Current));
            break;
        }
        if (!self)
            return;
    }
    QLabel::mousePressEvent(event);
}
