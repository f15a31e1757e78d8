#include "QViewChangeLabel.h"

#include "QToolBarWidgetTop.h"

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
    return key == QString::fromUtf8(kRowsKey) ? ":/RezmoDesk/image/mainWindow/ListBt.png"
                                              : ":/RezmoDesk/image/mainWindow/IconBt.png";
}

QString QViewChangeLabel::PressedImage(const QString& key)
{
    return key == QString::fromUtf8(kRowsKey) ? ":/RezmoDesk/image/mainWindow/ListBtPress.png"
                                              : ":/RezmoDesk/image/mainWindow/IconBtPress.png";
}

bool QViewChangeLabel::IsRowsSwitch() const { return textKey == QString::fromUtf8(kRowsKey); }

void QViewChangeLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (parentBar)
        parentBar->ChangeViewType(IsRowsSwitch() ? kRowsValue : kIconsValue);
    setPixmap(QPixmap(PressedImage(textKey)));
}

void QViewChangeLabel::mouseReleaseEvent(QMouseEvent*) { setPixmap(QPixmap(NormalImage(textKey))); }
