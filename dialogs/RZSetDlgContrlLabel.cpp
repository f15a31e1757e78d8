/*
 * Drives a settings-dialog image label whose behaviour depends on its control text. The close text
 * swaps images and closes the dialog; OK, Cancel and Apply restyle and call the matching dialog
 * slot; More and Test only restyle, and only while enabled. A label whose text matches none of
 * these reacts to no mouse event.
 */
#include "RZSetDlgContrlLabel.h"

#include "RZLook.h"
#include "RZUserSetDlg.h"

#include <QMouseEvent>

namespace {
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
const QString kApply = QStringLiteral("应用");
const QString kClose = QStringLiteral("关闭");
const QString kMore = QStringLiteral("更多按钮");
const QString kTest = QStringLiteral("测试按钮");

// Stylesheets for the normal, hover and pressed looks of every label except the close one.
const char* const kNormal = RZLook::Settings::SmallButton;
const char* const kHover = RZLook::Settings::ButtonHover;
const char* const kPressed = RZLook::Settings::ButtonPressed;
}  // namespace

RZSetDlgContrlLabel::RZSetDlgContrlLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// The label keeps its own flag next to QWidget's enabled state, and the handlers below test that
// flag.
void RZSetDlgContrlLabel::SetEnabel(bool enable)
{
    setEnabled(enable);
    enabled = enable;
}

bool RZSetDlgContrlLabel::IsButton() const
{
    return contrlTxt == kOk || contrlTxt == kCancel || contrlTxt == kApply;
}

bool RZSetDlgContrlLabel::IsFieldButton() const
{
    return contrlTxt == kMore || contrlTxt == kTest;
}

void RZSetDlgContrlLabel::Show(Look look)
{
    if (contrlTxt == kClose) {
        // The close label changes its image, not its stylesheet, and returns before any stylesheet
        // is applied.
        const char* name = look == Look::Normal ? "Close.png" : look == Look::Hover ? "CloseOver.png" : "ClosePress.png";
        setPixmap(QPixmap(QLatin1String(RZLook::Settings::ImageFolder) + QLatin1String(name)));
        return;
    }
    setStyleSheet(look == Look::Normal ? kNormal : look == Look::Hover ? kHover : kPressed);
}

void RZSetDlgContrlLabel::mousePressEvent(QMouseEvent* event)
{
    // Only the left button acts; any other press does nothing, not even change the look.
    if (event->button() != Qt::LeftButton)
        return;
    if (contrlTxt == kClose) {
        Show(Look::Pressed);
        // Without a dialog the close label still shows its pressed image but closes nothing.
        if (parentDlg)
            parentDlg->close();
        return;
    }
    if (IsFieldButton()) {
        if (enabled)
            Show(Look::Pressed);
        return;
    }
    if (!IsButton())
        return;
    // OK, Cancel and Apply show the pressed look even while disabled, but they call the dialog
    // only when enabled and a dialog is set.
    Show(Look::Pressed);
    if (!enabled || !parentDlg)
        return;
    // Reaching the final branch means the text is Apply, because IsButton has already passed.
    if (contrlTxt == kOk)
        parentDlg->SlotOk();
    else if (contrlTxt == kCancel)
        parentDlg->SlotCancel();
    else
        parentDlg->SlotApply();
}

void RZSetDlgContrlLabel::mouseReleaseEvent(QMouseEvent*)
{
    // Buttons return to normal on release whether enabled or not; the close label is left as it
    // is.
    if (IsButton() || (IsFieldButton() && enabled))
        Show(Look::Normal);
}

void RZSetDlgContrlLabel::enterEvent(QEnterEvent*)
{
    // The close label takes the hover look as well, through its image.
    if (contrlTxt == kClose || IsButton() || (IsFieldButton() && enabled))
        Show(Look::Hover);
}

void RZSetDlgContrlLabel::leaveEvent(QEvent*)
{
    if (contrlTxt == kClose || IsButton() || (IsFieldButton() && enabled))
        Show(Look::Normal);
}

void RZSetDlgContrlLabel::mouseDoubleClickEvent(QMouseEvent*) {}
