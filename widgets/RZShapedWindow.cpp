#include "RZShapedWindow.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

#ifdef RZ_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#ifdef RZ_HAVE_XCB
bool X11HasCompositor()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen number is the part of DISPLAY after the dot (":0.1"), 0 by default.
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    const int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
#endif

// Keeps the window cut to its artwork: the outline is taken from what the window draws at each
// show and each resize, and the shape is put back wherever it has gone, on every show, every
// repaint and every new native window.
class MaskKeeper : public QObject {
public:
    explicit MaskKeeper(QWidget* window) : QObject(window), window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            CutToArtwork();
            PushToNativeWindow();
            break;
        case QEvent::WinIdChange:
            PushToNativeWindow();
            break;
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
                PushToNativeWindow();
            break;
        case QEvent::UpdateRequest:
            KeepShape();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void CutToArtwork()
    {
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Drawn past the mask in place, which holds the old outline: a window that grew would
        // otherwise keep its old size. The window stays cut meanwhile.
        window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
        outline = QRegion(QBitmap::fromImage(image.createAlphaMask()));
        window->setMask(outline);
    }

    // The widget keeps its mask, and its native window the same shape.
    void KeepShape()
    {
        if (outline.isEmpty())
            return;
        if (window->mask() != outline)
            window->setMask(outline);
        QWindow* native = window->windowHandle();
        if (native && native->mask() != outline)
            native->setMask(outline);
    }

    // A native window made again, or mapped again, gets the shape afresh: setting the widget's
    // unchanged mask would not reach it.
    void PushToNativeWindow()
    {
        if (outline.isEmpty())
            return;
        window->setMask(outline);
        if (QWindow* native = window->windowHandle())
            native->setMask(outline);
    }

    QWidget* window;
    QRegion outline;
};

}  // namespace

bool RZShapedWindow::ScreenIsComposited()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (platform == QLatin1String("xcb")) {
#ifdef RZ_HAVE_XCB
        return X11HasCompositor();
#else
        return false;  // no way to ask: the mask looks right either way
#endif
    }
    return true;
}

void RZShapedWindow::Apply(QWidget* window)
{
    if (ScreenIsComposited()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    new MaskKeeper(window);
}
