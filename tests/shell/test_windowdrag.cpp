// Moving a frameless window by its top strip: where a press starts a drag, that the window
// follows the pointer until the release, that a drag ends when its release went elsewhere (the
// gear's menu or the settings dialog took it), and that a maximized window stays put.
#include "CRZLogInDlg.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZMyMainWindow.h"
#include "RZWindowDrag.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <memory>

namespace {

enum class Strip { TopRows, Widget };

// A frameless window 400x300 at (100, 100); its strip is the top 25 rows or a 200x30 label
// at the top left.
struct Window {
    explicit Window(Strip kind)
    {
        widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        widget.resize(400, 300);
        widget.move(100, 100);
        auto* strip = new QLabel(&widget);
        strip->setGeometry(0, 0, 200, 30);
        if (kind == Strip::TopRows)
            RZWindowDrag::ByTopRows(&widget, 25);
        else
            RZWindowDrag::ByStrip(&widget, strip);
    }
    QWidget widget;
};

// Mouse events as the window system hands them over: through the window, so that an open menu
// takes them and a modal dialog blocks them.
void Press(QWidget* window, const QPoint& at) { QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at); }
void Move(QWidget* window, const QPoint& at) { QTest::mouseMove(window->windowHandle(), at); }
void Release(QWidget* window, const QPoint& at) { QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at); }

// The centre of a child, in its window's coordinates.
QPoint CentreOf(QWidget* window, const char* name)
{
    auto* child = window->findChild<QWidget*>(name);
    return child ? child->mapTo(window, child->rect().center()) : QPoint(-1, -1);
}

}  // namespace

class TestWindowDrag : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }
    void pressStartsDragOnlyInStrip_data();
    void pressStartsDragOnlyInStrip();
    void releaseEndsDrag();
    void maximizedWindowStays();
    void windowStaysAfterTheGear_data();
    void windowStaysAfterTheGear();
    void dragEndsWithoutItsRelease_data();
    void dragEndsWithoutItsRelease();
};

void TestWindowDrag::pressStartsDragOnlyInStrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("moves");
    QTest::newRow("rows: inside") << int(Strip::TopRows) << QPoint(390, 24) << true;
    QTest::newRow("rows: first row below") << int(Strip::TopRows) << QPoint(10, 25) << false;
    QTest::newRow("widget: inside") << int(Strip::Widget) << QPoint(199, 29) << true;
    QTest::newRow("widget: right of it") << int(Strip::Widget) << QPoint(200, 5) << false;
    QTest::newRow("widget: below it") << int(Strip::Widget) << QPoint(5, 30) << false;
}

void TestWindowDrag::pressStartsDragOnlyInStrip()
{
    QFETCH(int, kind);
    QFETCH(QPoint, press);
    QFETCH(bool, moves);
    Window w(static_cast<Strip>(kind));
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    const QPoint start = w.widget.pos();
    QTest::mousePress(&w.widget, Qt::LeftButton, {}, press);
    QTest::mouseMove(&w.widget, press + QPoint(30, 20));
    QTRY_COMPARE(w.widget.pos(), moves ? start + QPoint(30, 20) : start);
    QTest::mouseRelease(&w.widget, Qt::LeftButton, {}, press + QPoint(30, 20));
}

void TestWindowDrag::releaseEndsDrag()
{
    Window w(Strip::TopRows);
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    const QPoint start = w.widget.pos();
    QTest::mousePress(&w.widget, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&w.widget, QPoint(20, 15));
    QTRY_COMPARE(w.widget.pos(), start + QPoint(10, 5));
    QTest::mouseRelease(&w.widget, Qt::LeftButton, {}, QPoint(20, 15));
    // A later press below the strip, moved, leaves the window where it is.
    const QPoint after = w.widget.pos();
    QTest::mousePress(&w.widget, Qt::LeftButton, {}, QPoint(50, 100));
    QTest::mouseMove(&w.widget, QPoint(80, 140));
    QCOMPARE(w.widget.pos(), after);
    QTest::mouseRelease(&w.widget, Qt::LeftButton, {}, QPoint(80, 140));
}

void TestWindowDrag::maximizedWindowStays()
{
    Window w(Strip::Widget);
    w.widget.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    QTRY_VERIFY(w.widget.isMaximized());
    const QPoint start = w.widget.pos();
    QTest::mousePress(&w.widget, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&w.widget, QPoint(60, 50));
    QCOMPARE(w.widget.pos(), start);
    QTest::mouseRelease(&w.widget, Qt::LeftButton, {}, QPoint(60, 50));
}

// The gear opens its menu (main window) or the settings dialog (login) on the press, and that
// takes the release. The user's next press and move below the strip, on a label (the press
// reaches the window) or on a control (the control takes the press, not the moves), leaves the
// window where it is.
void TestWindowDrag::windowStaysAfterTheGear_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("probe");
    QTest::newRow("main window, then a label") << "main" << "label_FileSelInfo";
    QTest::newRow("main window, then a control") << "main" << "label_Icon";
    QTest::newRow("login, then a label") << "login" << "label_4";
    QTest::newRow("login, then a control") << "login" << "label_CheckRecordPassWord";
}

void TestWindowDrag::windowStaysAfterTheGear()
{
    QFETCH(QString, window);
    QFETCH(QString, probe);
    std::unique_ptr<QWidget> w;
    const char* gearName = nullptr;
    if (window == "main") {
        w = std::make_unique<RZMyMainWindow>();
        w->resize(1021, 630);
        gearName = "label_Set";
    } else {
        w = std::make_unique<CRZLogInDlg>(nullptr);
        gearName = "Label_Set";
    }
    w->move(100, 100);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QPoint gear = CentreOf(w.get(), gearName);
    const QPoint below = CentreOf(w.get(), qPrintable(probe));
    QVERIFY2(gear.y() >= 0 && below.y() > 30, qPrintable(QString("gear %1,%2, probe %3,%4").arg(gear.x()).arg(gear.y()).arg(below.x()).arg(below.y())));

    if (window == "main") {
        Press(w.get(), gear);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        Release(w.get(), gear);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "the release closed the menu");
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        rztest::ModalDriver<QDialog> settings([&](QDialog* dlg) {
            Release(w.get(), gear);  // the dialog blocks the login: it never sees the release
            dlg->reject();
        });
        Press(w.get(), gear);  // returns once the settings dialog has closed
        QCOMPARE(settings.Driven(), 1);
    }
    const QPoint start = w->pos();
    QCOMPARE(start, QPoint(100, 100));

    Press(w.get(), below);
    Move(w.get(), below + QPoint(-30, 40));
    Move(w.get(), below + QPoint(-60, 80));
    Release(w.get(), below + QPoint(-60, 80));
    QCOMPARE(w->pos(), start);

    // The strip still drags.
    Press(w.get(), QPoint(60, 10));
    Move(w.get(), QPoint(90, 30));
    QTRY_COMPARE(w->pos(), start + QPoint(30, 20));
    Release(w.get(), QPoint(90, 30));
}

// What ends a drag whose release may never reach the window: any sign that its button is up, a
// new press of it, the window hidden or deactivated. After each, a move with the button held (as
// the window would see it had the release been lost) leaves the window where it is.
void TestWindowDrag::dragEndsWithoutItsRelease_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("follows");
    QTest::newRow("nothing: the drag goes on") << "" << true;
    QTest::newRow("a release to another window") << "release" << false;
    QTest::newRow("a move without the button") << "hover" << false;
    QTest::newRow("a new press below the strip") << "press" << false;
    QTest::newRow("hidden") << "hide" << false;
    QTest::newRow("deactivated") << "deactivate" << false;
}

void TestWindowDrag::dragEndsWithoutItsRelease()
{
    QFETCH(QString, end);
    QFETCH(bool, follows);

    // A control below the strip: it takes the press, so the window never sees that.
    class Control : public QLabel {
    public:
        using QLabel::QLabel;

    protected:
        void mousePressEvent(QMouseEvent*) override {}
    };

    Window w(Strip::TopRows);
    auto* control = new Control(&w.widget);
    control->setGeometry(50, 100, 100, 50);
    QWidget other;  // where a menu or a dialog would have opened
    other.setGeometry(700, 100, 100, 100);
    w.widget.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&w.widget);
    QTRY_VERIFY(w.widget.isActiveWindow());

    Press(&w.widget, QPoint(10, 10));
    Move(&w.widget, QPoint(20, 15));
    QTRY_COMPARE(w.widget.pos(), QPoint(110, 105));
    if (end == "release") {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(other.mapToGlobal(QPoint(50, 50))),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&other, &release);
    } else if (end == "hover") {
        QMouseEvent hover(QEvent::MouseMove, QPointF(60, 60), QPointF(other.mapToGlobal(QPoint(60, 60))), Qt::NoButton,
                          Qt::NoButton, {});
        QApplication::sendEvent(&other, &hover);
    } else if (end == "press") {
        // Sent to the control alone: through the window, the press would come after a move that
        // Qt makes up with the button up.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(control->mapToGlobal(QPoint(20, 20))),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(control, &press);
    } else if (end == "hide") {
        w.widget.hide();
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    } else if (end == "deactivate") {
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.widget.isActiveWindow());
    }
    const QPoint start = w.widget.pos();
    // The pointer 30, 30 further from where it pressed than the window is.
    Move(&w.widget, QPoint(40, 40));
    QCOMPARE(w.widget.pos(), follows ? start + QPoint(30, 30) : start);
    Release(&w.widget, QPoint(40, 40));
}

RZ_TEST_MAIN(TestWindowDrag)
#include "test_windowdrag.moc"
