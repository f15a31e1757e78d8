/*
 * Picks its images and the value it reports from its key alone: "列表" means the rows switch, and
 * any other key means the icons switch.
 */
#include "QViewChangeLabel.h"

#include "QToolBarWidgetTop.h"
#include "RZLook.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {
const char kRowsKey[] = "列表";
constexpr int kRowsValue = 1;
constexpr int kIconsValue = 2;
}  // namespace

QViewChangeLabel::QViewChangeLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

QString QViewChangeLabel::NormalImage(const QString& key)
{
    return key == QString::fromUtf8(kRowsKey) ? RZLook::ToolBar::Rows
                                              : RZLook::ToolBar::Icons;
}

QString QViewChangeLabel::PressedImage(const QString& key)
{
    return key == QString::fromUtf8(kRowsKey) ? RZLook::ToolBar::RowsPressed
                                              : RZLook::ToolBar::IconsPressed;
}

bool QViewChangeLabel::IsRowsSwitch() const { return textKey == QString::fromUtf8(kRowsKey); }

void QViewChangeLabel::mousePressEvent(QMouseEvent* event)
{
    // A left press sends 1 for rows or 2 for icons through the bar, when one was set, and shows
    // the pressed image until release restores the normal one.
    if (event->button() != Qt::LeftButton)
        return;
    if (parentBar)
        parentBar->ChangeViewType(IsRowsSwitch() ? kRowsValue : kIconsValue);
    setPixmap(QPixmap(PressedImage(textKey)));
}

void QViewChangeLabel::mouseReleaseEvent(QMouseEvent*) { setPixmap(QPixmap(NormalImage(textKey))); }
