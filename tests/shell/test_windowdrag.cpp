// Moving a frameless window by its top strip: where a press starts a drag, that the window
// follows the pointer until the release, and that a maximized window stays put.
#include "RZWindowDrag.h"
#include "rztest.h"

#include <QLabel>
#include <QWidget>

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

}  // namespace

class TestWindowDrag : public QObject {
    Q_OBJECT

private slots:
    void pressStartsDragOnlyInStrip_data();
    void pressStartsDragOnlyInStrip();
    void releaseEndsDrag();
    void maximizedWindowStays();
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

RZ_TEST_MAIN(TestWindowDrag)
#include "test_windowdrag.moc"
