#include "RZCompareProgressBox.h"

#include "RZLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr int kBoxWidth = 280;
constexpr int kBoxHeight = 100;
}  // namespace

RZCompareProgressBox::RZCompareProgressBox(QWidget* window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("RZCompareProgressBox"));
    setStyleSheet(RZLook::CompareBox::Frame);
    resize(kBoxWidth, kBoxHeight);

    auto* text = new QLabel(QString::fromUtf8(kText), this);
    text->setObjectName(QStringLiteral("label_Message"));
    text->setTextFormat(Qt::PlainText);
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("progressBar_Compare"));
    bar->setStyleSheet(RZLook::ProgressBar::Plain);
    bar->setFormat(QStringLiteral("%v/%m"));
    bar->setRange(0, 0);
    // The confirm box's own cancel button, acting on the press as there.
    cancel = new QLabel(this);
    cancel->setObjectName(QStringLiteral("label_Cancel"));
    cancel->setPixmap(QPixmap(RZLook::ConfirmBox::Cancel));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->installEventFilter(this);

    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addLayout(row);

    window->installEventFilter(this);
    Place();
}

void RZCompareProgressBox::SetCount(int done, int total)
{
    bar->setRange(0, total);
    bar->setValue(done);
}

bool RZCompareProgressBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cancel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit Cancelled();
        return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    return false;
}

void RZCompareProgressBox::Place()
{
    if (QWidget* owner = parentWidget())
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    raise();
}
