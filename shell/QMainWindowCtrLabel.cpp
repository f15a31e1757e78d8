#include "QMainWindowCtrLabel.h"

#include "RZKeyTable.h"
#include "RZLook.h"
#include "RZMyMainWindow.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace {

const char kMaxKey[] = "最大化";

// Minimising and closing both reduce the window to the badge.
void ReduceToBadge(QMainWindowCtrLabel&, RZMyMainWindow& window)
{
    window.SetMinMumStatus(true);
    window.showMinimized();
    window.ShowFloatWidget();
}

void ToggleMaximized(QMainWindowCtrLabel&, RZMyMainWindow& window)
{
    // The window keeps the control's tool tip in step with its state.
    window.ToggleMaximized();
    window.FreshFileShow();
}

void ShowMenu(QMainWindowCtrLabel& label, RZMyMainWindow& window)
{
    window.ShowContrlMenu();
    // The open menu takes the release and the leave, so the gear would stay pressed.
    const QPixmap rest(QMainWindowCtrLabel::RestImagePath(QStringLiteral("设置")));
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        QObject::connect(menu, &QMenu::aboutToHide, &label, [&label, rest] { label.setPixmap(rest); });
}

// Hidden only where the badge or the tray icon can bring it back; else it goes to the task bar.
void HideWindow(RZMyMainWindow& window)
{
    if (window.IsFloatMode() || window.CanHideToTray())
        window.hide();
    else
        window.showMinimized();
}

struct TitleControlSpec {
    const char* key;
    // Images under mainWindow/; null where that moment shows none.
    const char* rest;
    const char* hover;
    const char* pressed;
    const char* released;
    void (*onPress)(QMainWindowCtrLabel&, RZMyMainWindow&);  // left press
    void (*onRelease)(RZMyMainWindow&);                      // any release
};

const TitleControlSpec kTitleControls[] = {
    {"设置", "SetBt.png", "SetMouseOver.png", "SetPress.png", "SetMouseOver.png", &ShowMenu, nullptr},
    {"最小", "Min.png", "MinOver.png", "MinPress.png", nullptr, &ReduceToBadge, &HideWindow},
    {kMaxKey, "Max.png", "MaxPressOver.png", nullptr, "MaxPressOver.png", &ToggleMaximized, nullptr},
    {"关闭", "Close.png", "CloseMouseOver.png", "ClosePress.png", "CloseMouseOver.png", &ReduceToBadge, &HideWindow},
};

QString ImagePath(const char* name) { return QLatin1String(RZLook::Menu::IconFolder) + QLatin1String(name); }

const TitleControlSpec* FindTitleControl(const QString& key) { return FindRowByKey(kTitleControls, key); }

}  // namespace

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

QString QMainWindowCtrLabel::RestImagePath(const QString& key)
{
    const TitleControlSpec* control = FindTitleControl(key);
    return control ? ImagePath(control->rest) : QString();
}

void QMainWindowCtrLabel::ShowImage(const char* name)
{
    if (name)
        setPixmap(QPixmap(ImagePath(name)));
}

void QMainWindowCtrLabel::mousePressEvent(QMouseEvent* event)
{
    const TitleControlSpec* control = FindTitleControl(contrlTxt);
    if (control && event->button() == Qt::LeftButton && mainWindow) {
        ShowImage(control->pressed);
        control->onPress(*this, *mainWindow);
    }
    QLabel::mousePressEvent(event);
}

void QMainWindowCtrLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Its second press has already acted, as every press does; the double click itself is the
    // control's alone and never reaches the window (where it would maximise or restore again).
    event->accept();
}

void QMainWindowCtrLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (const TitleControlSpec* control = FindTitleControl(contrlTxt)) {
        ShowImage(control->released);
        if (control->onRelease && mainWindow)
            control->onRelease(*mainWindow);
    }
    QLabel::mouseReleaseEvent(event);
}

void QMainWindowCtrLabel::enterEvent(QEnterEvent* event)
{
    if (const TitleControlSpec* control = FindTitleControl(contrlTxt))
        ShowImage(control->hover);
    QLabel::enterEvent(event);
}

void QMainWindowCtrLabel::leaveEvent(QEvent* event)
{
    if (const TitleControlSpec* control = FindTitleControl(contrlTxt))
        ShowImage(control->rest);
    QLabel::leaveEvent(event);
}
