#include "RZHotFileCateLabel.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"

#include <QMouseEvent>

RZHotFileCateLabel::RZHotFileCateLabel(const QString&, QRZToolBarWidget* bar) : QLabel(bar), toolBar(bar)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWindowFlags(Qt::FramelessWindowHint);
    setTextFormat(Qt::PlainText);  // category names come from the service
    setStyleSheet("QLabel{background: transparent; border:0px;}");
}

void RZHotFileCateLabel::SetCateID(const QString& id)
{
    cateId = id;
    const auto& categories = CRZDataMgr::InitInstance()->hotCategories;
    auto it = categories.find(id);
    if (it != categories.end())
        isTopLevel = it->second.pid == QLatin1String(RZKeys::CategoryRootId);
}

void RZHotFileCateLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !toolBar)
        return;
    const QString id = cateId;  // the bar may replace this label's row
    QRZToolBarWidget* bar = toolBar;
    bar->LoadSecondHotFileCate(id);
    bar->LoadHotCateFiles(id);
}
