#include "QWaitMessageWidget.h"

#include "MyGraphicView.h"
#include "RZLook.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QPointer>

namespace {
constexpr int kOverlaySide = 100;
const QColor kBackdropColour(192, 192, 192, 120);
}

QWaitMessageWidget* QWaitMessageWidget::InitInstance()
{
    // The instance lives as a child of its main window; should that window ever go away the
    // overlay goes with it, and the next caller gets a fresh one instead of a dangling pointer.
    static QPointer<QWaitMessageWidget> instance;
    if (!instance)
        instance = new QWaitMessageWidget;
    return instance;
}

QWaitMessageWidget* QWaitMessageWidget::ShowOver(QWidget* window, const QString& text)
{
    QWaitMessageWidget* overlay = InitInstance();
    if (!window)
        return overlay;
    overlay->setParent(window);
    overlay->ShowMessage(text);
    overlay->ShowWidget();
    window->setUpdatesEnabled(false);
    window->setUpdatesEnabled(true);
    window->repaint();
    return overlay;
}

QWaitMessageWidget::QWaitMessageWidget()
    : QMainWindow(nullptr, Qt::FramelessWindowHint)
{
    setObjectName("QWaitMessageWidget");
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(RZLook::Window::TransparentFrame);
    scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(kBackdropColour);
    backdrop = new MyGraphicView(scene, this);
    backdrop->setGeometry(0, 0, kOverlaySide, kOverlaySide);
    label = new QLabel(this);
    setCentralWidget(label);
    resize(kOverlaySide, kOverlaySide);
}

void QWaitMessageWidget::ShowMessage(const QString& text)
{
    label->setText(text);
    label->setVisible(true);
    if (QWidget* owner = parentWidget())
        move(owner->width() / 2, owner->height() / 2);
    // Still a plain child widget: the hint only keeps it above its siblings' windows.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void QWaitMessageWidget::ShowWidget()
{
    show();
}
