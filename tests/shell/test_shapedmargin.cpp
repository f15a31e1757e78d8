// A window cut to its artwork on a bare X server (no window manager, no compositor): what lies
// outside its shape is the desktop's, on every show and after every repaint, never black.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileContolMessageDlg.h"
#include "XInput.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QBitmap>
#include <QLineEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <xcb/xcb.h>

namespace {
XvfbServer* xserver = nullptr;

// The desktop's colour, which no artwork uses.
constexpr QRgb kDesktop = 0x3a7f5c;
constexpr int kSettleMs = 3000;

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void PaintDesktop()
{
    xcb_connection_t* connection = Connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t pixel = kDesktop & 0xffffff;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(connection);
}

// Of the window's rectangle on the screen: the pixels outside its shape that are not the
// desktop's, and the pixels inside that are.
struct Seen {
    int outsideNotDesktop = 0;
    int insideDesktop = 0;
};

Seen Look(QWidget* window)
{
    const QPixmap grab = window->screen()->grabWindow(0);
    const QImage screen = grab.toImage();
    const qreal ratio = grab.devicePixelRatio();  // native pixels per logical one
    const QRegion shape = window->mask();
    Seen seen;
    const QPoint origin = window->geometry().topLeft();
    for (int y = 0; y < window->height(); ++y)
        for (int x = 0; x < window->width(); ++x) {
            const QPointF at = (QPointF(origin + QPoint(x, y)) + QPointF(0.5, 0.5)) * ratio;
            const bool desktop = (screen.pixel(int(at.x()), int(at.y())) & 0xffffff) == kDesktop;
            if (shape.contains(QPoint(x, y))) {
                seen.insideDesktop += desktop;
            }
            else
                seen.outsideNotDesktop += !desktop;
        }
    return seen;
}

// The shape is there, leaves the margin out, and the screen shows it so.
bool ShownCut(QWidget* window)
{
    if (window->mask().isEmpty() || window->mask() == QRegion(window->rect()))
        return false;
    const Seen seen = Look(window);
    return seen.outsideNotDesktop == 0 && seen.insideDesktop == 0;
}

QString Describe(QWidget* window)
{
    const Seen seen = Look(window);
    return QString("mask %1x%2, outside not desktop %3, inside desktop %4")
        .arg(window->mask().boundingRect().width())
        .arg(window->mask().boundingRect().height())
        .arg(seen.outsideNotDesktop)
        .arg(seen.insideDesktop);
}

#define VERIFY_CUT(window) \
    QTRY_VERIFY2_WITH_TIMEOUT(ShownCut(window), qPrintable(Describe(window)), kSettleMs)

}  // namespace

namespace {
void ClickByTheServer(QWidget* widget)
{
    QVERIFY(XInput::MovePointer(widget->mapToGlobal(widget->rect().center())));
    QVERIFY(XInput::Button(1, true));
    QVERIFY(XInput::Button(1, false));
}

void TypeByTheServer(const QList<uint32_t>& keysyms)
{
    for (uint32_t keysym : keysyms) {
        QVERIFY(XInput::Key(keysym, true));
        QVERIFY(XInput::Key(keysym, false));
    }
}
}  // namespace

// Another window passes over it: the server asks it to draw all of itself again.
void ExposeAgain(QWidget* window)
{
    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(window->geometry().adjusted(-5, -5, 5, 5));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.hide();
    QCoreApplication::processEvents();
}

class TestShapedMargin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        PaintDesktop();
    }

    // What happens to the shown login dialog; it is cut to its artwork afterwards, three times.
    void loginStaysCut_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("hidden and shown again") << "hide, show";
        QTest::newRow("typing") << "type";
        QTest::newRow("typing by the server's keyboard") << "type by the server";
        // As a native window made again has none: the next repaint puts it back.
        QTest::newRow("shape gone from the native window, then typing") << "drop shape, type";
    }

    void loginStaysCut()
    {
        QFETCH(QString, then);
        CRZLogInDlg dlg(nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        VERIFY_CUT(&dlg);
        auto* account = dlg.findChild<QEditLabel*>("label_UserName");
        if (then == "type by the server")
            ClickByTheServer(account);
        for (int round = 1; round <= 3; ++round) {
            if (then == "hide, show") {
                dlg.hide();
                QCoreApplication::processEvents();
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            } else if (then == "type") {
                QTest::keyClicks(account->Field(), "typed");
            } else if (then == "type by the server") {
                const int before = account->GetText().size();
                TypeByTheServer({0x61, 0x62, 0x63});  // "abc"
                QTRY_COMPARE(account->GetText().size(), before + 3);
            } else if (then == "drop shape, type") {
                dlg.windowHandle()->setMask(QRegion());
                QTest::keyClicks(account->Field(), "x");
                ExposeAgain(&dlg);
            }
            VERIFY_CUT(&dlg);
        }
    }

    // As account switches do: one dialog goes, the next comes, ten times.
    void loginAgainAndAgain()
    {
        for (int run = 0; run < 10; ++run) {
            CRZLogInDlg dlg(nullptr);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            VERIFY_CUT(&dlg);
            QTest::keyClicks(dlg.findChild<QEditLabel*>("label_UserName")->Field(), "x");
            VERIFY_CUT(&dlg);
        }
    }
};

RZ_XVFB_TEST_MAIN(TestShapedMargin)
#include "test_shapedmargin.moc"
