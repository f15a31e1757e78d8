// The busy overlay: one instance, placed at the middle of its parent, text replaced, hidden by close().
#include "QWaitMessageWidget.h"
#include "RZBusyOverlay.h"
#include "rztest.h"

#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>

class TestBusyOverlay : public QObject {
    Q_OBJECT

private slots:
    void placedAtParentMiddle_data();
    void placedAtParentMiddle();
    void textReplacedAndClosedWithoutDeleting();
    void mouseMovesOverBackdropDoNothing();
    void survivesItsParentGoingAway();
    void showOverMovesToEachWindow();
    void guardClosesWhereItsScopeEnds();
};

void TestBusyOverlay::placedAtParentMiddle_data()
{
    QTest::addColumn<QSize>("parentSize");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("800x600") << QSize(800, 600) << QPoint(400, 300);
    // The expected point is the parent's size halved with integer division (1021 / 2 = 510, 631 /
    // 2 = 315), and it is later compared with pos(), the overlay's top-left corner.
    QTest::newRow("odd sizes drop the remainder") << QSize(1021, 631) << QPoint(510, 315);
}

void TestBusyOverlay::placedAtParentMiddle()
{
    QFETCH(QSize, parentSize);
    QFETCH(QPoint, expected);
    QMainWindow window;
    window.resize(parentSize);
    window.show();
    // InitInstance hands out one shared widget, so every test reparents that same object instead
    // of making its own.
    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    overlay->setParent(&window);
    overlay->ShowMessage("     正在删除...");
    overlay->ShowWidget();
    QVERIFY(overlay->isVisible());
    // The overlay must be a child drawn inside the window, not a top-level window of its own, for
    // pos() to be measured in the parent's coordinates.
    QVERIFY(!overlay->isWindow());
    QCOMPARE(overlay->parentWidget(), &window);
    QCOMPARE(overlay->pos(), expected);
    QCOMPARE(overlay->size(), QSize(100, 100));
    QVERIFY(overlay->testAttribute(Qt::WA_TranslucentBackground));
    overlay->close();
    // Detaching before the window is destroyed keeps the shared instance alive; a parent deletes
    // its children, as survivesItsParentGoingAway shows.
    overlay->setParent(nullptr);
}

void TestBusyOverlay::textReplacedAndClosedWithoutDeleting()
{
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    overlay->setParent(&window);
    overlay->ShowMessage("     请稍候...");
    overlay->ShowWidget();
    // A second ShowMessage while shown replaces the label's text rather than adding to it.
    overlay->ShowMessage("     正在刷新...");
    QCOMPARE(overlay->MessageLabel()->text(), QString("     正在刷新..."));
    overlay->ShowWidget();
    QVERIFY(overlay->isVisible());
    overlay->close();
    QVERIFY(!overlay->isVisible());
    // close() only hides: the same pointer comes back from InitInstance, so the widget was not
    // deleted.
    QCOMPARE(QWaitMessageWidget::InitInstance(), overlay);
    overlay->setParent(nullptr);
}

void TestBusyOverlay::mouseMovesOverBackdropDoNothing()
{
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    overlay->setParent(&window);
    overlay->ShowMessage("x");
    overlay->ShowWidget();
    // Waits until the window is mapped, so the synthetic mouse events below reach a real viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* view = overlay->findChild<QGraphicsView*>();
    QVERIFY(view);
    QCOMPARE(view->dragMode(), QGraphicsView::RubberBandDrag);
    // Although the view's drag mode is rubber band, a press, move and release over it must never
    // start one; the spy counts any rubberBandChanged emission.
    QSignalSpy rubberBand(view, &QGraphicsView::rubberBandChanged);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view->viewport(), QPoint(60, 60));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(rubberBand.count(), 0);
    overlay->close();
    overlay->setParent(nullptr);
}

void TestBusyOverlay::survivesItsParentGoingAway()
{
    // QPointer turns null when its widget is destroyed, which lets the test see that the window
    // deleted its child.
    QPointer<QWaitMessageWidget> first;
    {
        QMainWindow window;
        first = QWaitMessageWidget::InitInstance();
        first->setParent(&window);
    }
    QVERIFY(first.isNull());
    // After the previous instance died with its parent, InitInstance still returns a non-null,
    // working widget rather than the deleted one.
    QWaitMessageWidget* next = QWaitMessageWidget::InitInstance();
    QVERIFY(next);
    next->ShowMessage("ok");
    QCOMPARE(next->MessageLabel()->text(), QString("ok"));
}

void TestBusyOverlay::showOverMovesToEachWindow()
{
    QMainWindow first;
    first.resize(800, 600);
    first.show();
    QMainWindow second;
    second.resize(300, 200);
    second.show();
    QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(&first, "     请稍等...");
    // ShowOver returns the shared instance after reparenting it, setting its text and showing it.
    QCOMPARE(overlay, QWaitMessageWidget::InitInstance());
    QCOMPARE(overlay->parentWidget(), &first);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->pos(), QPoint(400, 300));
    QCOMPARE(overlay->MessageLabel()->text(), QString("     请稍等..."));

    // Calling it again for a 300x200 window moves the same instance there and recomputes its
    // position: 300 / 2 = 150, 200 / 2 = 100.
    QCOMPARE(QWaitMessageWidget::ShowOver(&second, "     正在删除..."), overlay);
    QCOMPARE(overlay->parentWidget(), &second);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->pos(), QPoint(150, 100));
    QCOMPARE(overlay->MessageLabel()->text(), QString("     正在删除..."));
    overlay->close();
    overlay->setParent(nullptr);
}

// Shown while the scope runs, closed at its end or by an early return; one that was handed over
// stays up for whoever closes it; one that raised nothing closes what is shown all the same.
void TestBusyOverlay::guardClosesWhereItsScopeEnds()
{
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    bool shownInside = false;
    auto work = [&](bool leaveEarly) {
        // The guard shows the overlay when it is constructed, and its destructor closes it, also
        // on the early return below.
        RZBusyOverlay busy(&window, QWaitMessageWidget::kWaitText);
        shownInside = overlay->isVisible();
        if (leaveEarly)
            return;
        QCOMPARE(overlay->MessageLabel()->text(), QString("     请稍等..."));
    };
    work(true);
    QVERIFY(shownInside);
    QVERIFY(!overlay->isVisible());
    work(false);
    QVERIFY(shownInside);
    QVERIFY(!overlay->isVisible());

    {
        RZBusyOverlay busy(&window, "     正在删除...");
        // Close() hides the overlay before the scope ends, and Show() raises it again through the
        // same guard; the destructor then still closes it.
        busy.Close();
        QVERIFY(!overlay->isVisible());
        busy.Show(&window, "     正在删除...");
        QVERIFY(overlay->isVisible());
    }
    QVERIFY(!overlay->isVisible());

    // On the temporary, HandOver stops its destructor at the end of the statement from closing, so
    // the overlay stays shown.
    RZBusyOverlay(&window, QWaitMessageWidget::kWaitText).HandOver();
    QVERIFY(overlay->isVisible());
    { RZBusyOverlay nothingRaised; }
    QVERIFY(!overlay->isVisible());
    overlay->setParent(nullptr);
}

RZ_TEST_MAIN(TestBusyOverlay)
#include "test_busyoverlay.moc"
