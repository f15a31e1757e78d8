#include "QMainWindowCtrLabel.h"

#include "RZMyMainWindow.h"

#include <QMouseEvent>

namespace {
const QString kSet = QStringLiteral("设置");
const QString kMin = QStringLiteral("最小");
const QString kMax = QStringLiteral("最大化");
const QString kClose = QStringLiteral("关闭");
}

QMainWindowCtrLabel::QMainWindowCtrLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void QMainWindowCtrLabel::SetContrlTxt(const QString& key)
{
    contrlTxt = key;
    setToolTip(key);
}

void QMainWindowCtrLabel::ShowImage(const char* name)
{
    setPixmap(QPixmap(QStringLiteral(":/RezmoDesk/image/mainWindow/") + QLatin1String(name)));
}

void QMainWindowCtrLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && mainWindow) {
        if (contrlTxt == kSet) {
            ShowImage("SetPress.png");
            mainWindow->ShowContrlMenu();
        } else if (contrlTxt == kMin || contrlTxt == kClose) {
            ShowImage(contrlTxt == kMin ? "MinPress.png" : "ClosePress.png");
            mainWindow->SetMinMumStatus(true);
            mainWindow->showMinimized();
            mainWindow->ShowFloatWidget();
        } else if (contrlTxt == kMax) {
            if (mainWindow->isMaximized()) {
                mainWindow->showNormal();
                mainWindow->FreshFileShow();
                setToolTip(kMax);
            } else {
                mainWindow->showMaximized();
                mainWindow->FreshFileShow();
                setToolTip(QStringLiteral("还原"));
            }
        }
    }
    QLabel::mousePressEvent(event);
}

void QMainWindowCtrLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (contrlTxt == kSet) {
        ShowImage("SetMouseOver.png");
    } else if (contrlTxt == kMin) {
        if (mainWindow)
            mainWindow->hide();
    } else if (contrlTxt == kClose) {
        ShowImage("CloseMouseOver.png");
        if (mainWindow)
            mainWindow->hide();
    } else if (contrlTxt == kMax) {
        ShowImage("MaxPressOver.png");
    }
    QLabel::mouseReleaseEvent(event);
}

void QMainWindowCtrLabel::enterEvent(QEnterEvent* event)
{
    if (contrlTxt == kSet)
        ShowImage("SetMouseOver.png");
    else if (contrlTxt == kMin)
        ShowImage("MinOver.png");
    else if (contrlTxt == kClose)
        ShowImage("CloseMouseOver.png");
    else if (contrlTxt == kMax)
        ShowImage("MaxPressOver.png");
    QLabel::enterEvent(event);
}

void QMainWindowCtrLabel::leaveEvent(QEvent* event)
{
    if (contrlTxt == kSet)
        ShowImage("SetBt.png");
    else if (contrlTxt == kMin)
        ShowImage("Min.png");
    else if (contrlTxt == kClose)
        ShowImage("Close.png");
    else if (contrlTxt == kMax)
        ShowImage("Max.png");
    QLabel::leaveEvent(event);
}
