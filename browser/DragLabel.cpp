/*
 * Draws one tool-bar button and runs its action. kButtons maps each key to four images and a
 * QRZToolBarWidget member to call, and FindButton looks a row up by key. Hover, press, release and
 * leave switch images only while the action is enabled, and SetStatus changes that state. A key
 * missing from the table shows no image and does nothing when pressed.
 */
#include "DragLabel.h"

#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"
#include "RZKeyTable.h"
#include "RZLook.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

namespace {

// images is indexed by ImageState, so its order must match that enum. normalAfterAction says
// whether a press redraws the button after the action has run.
struct ButtonSpec {
    const char* key;
    const char* images[4];  // normal, hover, pressed, disabled
    void (QRZToolBarWidget::*action)();
    bool normalAfterAction;
};

const ButtonSpec kButtons[] = {
    {RZKeys::ToolBack, {"Back.png", "BackHover.png", "BackSel.png", "BackUnable.png"}, &QRZToolBarWidget::PreDir, false},
    {RZKeys::ToolForward, {"ComOn1.png", "ComOnHover.png", "ComOnSel.png", "FrontUnable.png"}, &QRZToolBarWidget::BackDir, false},
    {RZKeys::ToolRefresh, {"Fresh1.png", "FreshHover.png", "FreshPress.png", "FreshUnable.png"}, &QRZToolBarWidget::FreshAll, false},
    {RZKeys::ToolUpload, {"UpLoad1.png", "UpLoadHover.png", "UpLoadPress.png", "UploadUnable.png"}, &QRZToolBarWidget::UpLoadFiles, true},
    {RZKeys::ToolDownload, {"DownLoad1.png", "DownLoadHover.png", "DownLoadPress.png", "DownLoadUnable.png"}, &QRZToolBarWidget::DownLoadCurFils, true},
    {RZKeys::ToolDelete, {"Delete1.png", "DeleteHover.png", "DeleteSel.png", "DeleteUnable.png"}, &QRZToolBarWidget::DeleteCurlFiles, false},
    {RZKeys::ToolMove, {"Move1.png", "MoveHover.png", "MovePress.png", "MoveUnable.png"}, &QRZToolBarWidget::MoveServerFiles, true},
    {RZKeys::ToolShare, {"ShareBt.png", "ShareHover.png", "SharePress.png", "ShareUnable.png"}, &QRZToolBarWidget::ShareFile, true},
    {RZKeys::ToolRestore, {"ReBackBT.png", "ReBackHover.png", "ReBackPress.png", "ReBackUnable.png"}, &QRZToolBarWidget::ReStoreRacycelFiles, false},
    {RZKeys::ToolClearRecycle, {"ClearRecycle.png", "ClearRecycleHover.png", "ClearRecycleSel.png", "ClearUnable.png"}, &QRZToolBarWidget::ClearRacycleFiles, false},
};

const ButtonSpec* FindButton(const QString& key) { return FindRowByKey(kButtons, key); }

const char* const kImageFolder = RZLook::ToolBar::ButtonImageFolder;

}  // namespace

// The tooltip is the key itself. The label is marked draggable and typed as a tool label.
DragLabel::DragLabel(const QString& key, QRZToolBarWidget* bar) : QBaseLabel(bar), textKey(key), toolBar(bar)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(RZLook::ToolBar::Button);
    setCursor(Qt::PointingHandCursor);
    setToolTip(key);
    SetAllowDragFlag(true);
    SetLabelType(AppLabel_Tool);
}

QString DragLabel::ImagePath(const QString& key, ImageState state)
{
    const ButtonSpec* button = FindButton(key);
    if (!button)
        return QString();
    // For example, ToolBack in Image_Disabled (index 3) gives the image folder plus
    // "BackUnable.png".
    return QLatin1String(kImageFolder) + QLatin1String(button->images[state]);
}

void DragLabel::ShowImage(ImageState state)
{
    const QString path = ImagePath(textKey, state);
    if (!path.isEmpty())
        setPixmap(QPixmap(path));
}

void DragLabel::SetStatus(bool enabled)
{
    actionEnabled = enabled;
    ShowImage(enabled ? Image_Normal : Image_Disabled);
}

// Only a left press on an enabled button counts. The pressed image is shown before the action.
// Rows without normalAfterAction keep the pressed image until a release or a leave redraws it.
void DragLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !actionEnabled)
        return;
    const ButtonSpec* button = FindButton(textKey);
    if (!button)
        return;
    ShowImage(Image_Pressed);
    // The action may rebuild the bar and destroy this label; keep only what is needed after it.
    QPointer<DragLabel> self(this);
    (toolBar->*(button->action))();
    // The action may have switched the button off (a move leaves nothing selected).
    if (self && button->normalAfterAction)
        ShowImage(actionEnabled ? Image_Normal : Image_Disabled);
}

// A button disabled meanwhile keeps its disabled image, because only an enabled one goes back to
// normal.
void DragLabel::mouseReleaseEvent(QMouseEvent*)
{
    if (actionEnabled)
        ShowImage(Image_Normal);
}

// Hover shows only on an enabled button.
void DragLabel::enterEvent(QEnterEvent*)
{
    if (actionEnabled)
        ShowImage(Image_Hover);
}

void DragLabel::leaveEvent(QEvent*)
{
    if (actionEnabled)
        ShowImage(Image_Normal);
}

void DragLabel::contextMenuEvent(QContextMenuEvent*) {}
