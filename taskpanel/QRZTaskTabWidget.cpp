/*
 * A tab widget owning the upload list page and the download list page, with its tabs at the
 * bottom. SetTaskTabView gives both lists the same panel.
 */
#include "QRZTaskTabWidget.h"

#include "RZDownLoadTaskView.h"
#include "RZLook.h"
#include "RZUpLoadTaskView.h"

#include <QTabBar>

namespace {
const char* const kTabIcon = RZLook::App::TransferIcon;
}

QRZTaskTabWidget::QRZTaskTabWidget(QWidget* parent)
    : QTabWidget(parent), upLoadList(new RZUpLoadTaskView(this)), downLoadList(new RZDownLoadTaskView(this))
{
    // Upload is index 0 and download is index 1; SetCurrentIndexTab maps any nonzero index to 1.
    addTab(upLoadList, QIcon(kTabIcon), "上传  ");
    addTab(downLoadList, QIcon(kTabIcon), "下载  ");
    setFocusPolicy(Qt::NoFocus);
    setTabPosition(QTabWidget::South);
    setTabShape(QTabWidget::Triangular);
    setStyleSheet(RZLook::TaskPanel::Background);
}

void QRZTaskTabWidget::SetTaskTabView(RZTaskViewWidget* panel)
{
    upLoadList->SetTabWidgetPtr(panel);
    downLoadList->SetTabWidgetPtr(panel);
}

// The tab bar's size placed at the origin, not the tab bar's position inside the widget.
QRect QRZTaskTabWidget::GetTabRect() const { return QRect(0, 0, tabBar()->width(), tabBar()->height()); }
