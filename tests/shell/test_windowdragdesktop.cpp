// The main window and the login dialog stay put after their gear, with the pointer of a real
// X server (its menu grabs the pointer, a modal dialog blocks the window below it), on a bare
// server and under openbox.
#include "CRZLogInDlg.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZMyMainWindow.h"
#include "UiDrivers.h"
#include "XDesktop.h"
#include "XInput.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
XvfbServer* xserver = nullptr;
const int kWaitMs = 20000;
const uint32_t kEscape = 0xff1b;  // the Escape key's symbol

// Counts the releases of the left button that reach a widget, once each (not again for each
// parent it goes on to).
class Releases : public QObject {
public:
    Releases() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() && event->spontaneous() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ++count;
        return false;
    }
};

QPoint CentreOf(QWidget* window, const char* name)
{
    auto* child = window->findChild<QWidget*>(name);
    return child ? child->mapTo(window, child->rect().center()) : QPoint(-1, -1);
}

}  // namespace

class TestWindowDragDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }

    void staysAfterTheGear_data()
    {
        QTest::addColumn<bool>("windowManager");  // rows without one come first
        QTest::addColumn<QString>("window");
        QTest::newRow("no window manager, main window") << false << "main";
        QTest::newRow("no window manager, login") << false << "login";
        QTest::newRow("openbox, main window") << true << "main";
        QTest::newRow("openbox, login") << true << "login";
    }

    void staysAfterTheGear()
    {
        QFETCH(bool, windowManager);
        QFETCH(QString, window);
        if (windowManager && !wm.IsRunning())
            QVERIFY2(wm.StartWindowManager(), qPrintable(wm.Error()));
        QCOMPARE(XDesktop::WindowManagerRunning(), windowManager);

        std::unique_ptr<QWidget> w;
        if (window == "main") {
            w = std::make_unique<RZMyMainWindow>();
            w->resize(1021, 630);
        } else {
            w = std::make_unique<CRZLogInDlg>(nullptr);
        }
        w->move(100, 100);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), kWaitMs));
        QApplication::setActiveWindow(w.get());
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), kWaitMs);
        const QPoint gear = CentreOf(w.get(), window == "main" ? "label_Set" : "Label_Set");
        // Below the strip: a label, whose press goes on to the window.
        const QPoint below = CentreOf(w.get(), window == "main" ? "label_FileSelInfo" : "label_4");
        QVERIFY(gear.y() >= 0 && below.y() > 30);
        Releases releases;

        QVERIFY(XInput::MovePointer(w->mapToGlobal(gear)));
        if (window == "main") {
            QVERIFY(XInput::Button(1, true));
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), kWaitMs);
            QVERIFY(XInput::Button(1, false));
            QTRY_COMPARE_WITH_TIMEOUT(releases.count, 1, kWaitMs);  // the menu's
            QVERIFY(QApplication::activePopupWidget());
            QVERIFY(XInput::Key(kEscape, true));
            QVERIFY(XInput::Key(kEscape, false));
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), kWaitMs);
        } else {
            bool released = false;
            rztest::ModalDriver<QDialog> settings([&](QDialog* dlg) {
                // The dialog blocks the login below it: the release reaches no widget.
                released = XInput::Button(1, false);
                QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::mouseButtons(), Qt::NoButton, kWaitMs);
                dlg->reject();
            });
            QVERIFY(XInput::Button(1, true));
            QTRY_COMPARE_WITH_TIMEOUT(settings.Driven(), 1, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
            QVERIFY(released);
        }
        const QPoint start = w->pos();

        // The next press and move, below the strip.
        const int before = releases.count;
        const QPoint probe = w->mapToGlobal(below);
        QVERIFY(XInput::MovePointer(probe));
        QVERIFY(XInput::Button(1, true));
        for (int step = 1; step <= 4; ++step)
            QVERIFY(XInput::MovePointer(probe + QPoint(-15, 20) * step));
        QVERIFY(XInput::Button(1, false));
        QTRY_COMPARE_WITH_TIMEOUT(releases.count, before + 1, kWaitMs);
        QCOMPARE(w->pos(), start);

        // The strip still drags.
        QVERIFY(XInput::MovePointer(w->mapToGlobal(QPoint(60, 10))));
        QVERIFY(XInput::Button(1, true));
        QVERIFY(XInput::MovePointer(w->mapToGlobal(QPoint(90, 30))));
        QTRY_COMPARE_WITH_TIMEOUT(w->pos(), start + QPoint(30, 20), kWaitMs);
        QVERIFY(XInput::Button(1, false));
    }

private:
    XDesktopProgram wm;
};

RZ_XVFB_TEST_MAIN(TestWindowDragDesktop)

#include "test_windowdragdesktop.moc"
