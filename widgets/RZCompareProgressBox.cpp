#include "RZCompareProgressBox.h"

#include "RZFocusFrame.h"
#include "RZLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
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
    // By keyboard too: Tab reaches it, framed, and Space presses it; a click leaves the focus
    // where it was.
    cancel->setFocusPolicy(Qt::TabFocus);
    // Escape cancels from anywhere in the window. A shortcut of the box holds only while the box
    // is shown and its window is active, and yields to an open popup or an editor that takes
    // Escape itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &RZCompareProgressBox::Cancelled);

    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addLayout(row);

    new RZFocusFrame(this);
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
    if (watched == cancel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                emit Cancelled();
            return true;
        }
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
