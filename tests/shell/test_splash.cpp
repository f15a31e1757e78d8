// The splash: its frames in order, the animation running only while shown; the blocking pause.
#include "QRZWorkingThreadMgr.h"
#include "RZMyMainWindow.h"
#include "RZWelcomWidget.h"
#include "rztest.h"
#include "sleeper.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void formAndFrames();
    void animatesOnlyWhileShown();
    void pauseBlocksForTheWholeWait();
    void mainWindowStartsTheDispatcher();
};

void TestSplash::formAndFrames()
{
    RZWelcomWidget* splash = RZWelcomWidget::InitInstance();
    QCOMPARE(RZWelcomWidget::InitInstance(), splash);
    QCOMPARE(splash->windowTitle(), QString("欢迎使用Rezmo"));
    QCOMPARE(splash->size(), QSize(400, 300));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    auto* text = splash->findChild<QLabel*>("label_Process_Txt");
    QCOMPARE(text->text(), QString("loading..."));
    QCOMPARE(text->alignment(), Qt::AlignCenter);
    QCOMPARE(splash->findChild<QLabel*>("label_Process_Txt_2")->text(), QString("欢迎使用Rezmo"));
    QCOMPARE(splash->FrameNumber(), 1);

    auto* frames = splash->findChild<QLabel*>("label_Process");
    QCOMPARE(frames->geometry(), QRect(130, 200, 119, 18));
    // Two full cycles: 1..8 then 1 again.
    for (int tick = 0; tick < 2 * RZWelcomWidget::kFrameCount; ++tick) {
        const int expected = tick % RZWelcomWidget::kFrameCount + 1;
        QVERIFY(QMetaObject::invokeMethod(splash, "onAnimateTimerTimeout"));
        const QImage want = QImage(QString(":/RezmoDesk/image/WelcomDlg/Process%1.png").arg(expected));
        QCOMPARE(frames->pixmap().toImage().convertToFormat(want.format()), want);
    }
    QCOMPARE(splash->FrameNumber(), 1);
}

void TestSplash::animatesOnlyWhileShown()
{
    RZWelcomWidget* splash = RZWelcomWidget::InitInstance();
    QVERIFY(!splash->AnimationTimer());
    splash->StartProcess(nullptr);
    QTimer* timer = splash->AnimationTimer();
    QCOMPARE(timer->interval(), 100);
    QVERIFY(!timer->isActive());  // nothing to draw into yet

    splash->showNormal();
    QVERIFY(timer->isActive());
    const int first = splash->FrameNumber();
    QTRY_VERIFY(splash->FrameNumber() != first);

    // Hidden after sign-in: no more ticks, and the frame stays where it was.
    splash->close();
    QVERIFY(!splash->isVisible());
    QVERIFY(!timer->isActive());
    const int stopped = splash->FrameNumber();

    // Shown again for an account switch: the same animation carries on from that frame.
    splash->showNormal();
    QCOMPARE(splash->AnimationTimer(), timer);
    QVERIFY(timer->isActive());
    QCOMPARE(splash->FrameNumber(), stopped);
    QTRY_VERIFY(splash->FrameNumber() != stopped);
    splash->hide();
    QVERIFY(!timer->isActive());
}

void TestSplash::pauseBlocksForTheWholeWait()
{
    QElapsedTimer clock;
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    clock.start();
    sleeper::msleep(120);
    QVERIFY(clock.elapsed() >= 120);
    // No events were processed during the wait.
    QVERIFY(!timerFired);
    QCoreApplication::processEvents();
    QVERIFY(timerFired);
}

void TestSplash::mainWindowStartsTheDispatcher()
{
    // The dispatcher is the application's child once made; no earlier test made it.
    QVERIFY(!qApp->findChild<QRZWorkingThreadMgr*>());
    RZMyMainWindow window;
    auto* dispatcher = qApp->findChild<QRZWorkingThreadMgr*>();
    QVERIFY(dispatcher);
    QCOMPARE(QRZWorkingThreadMgr::InitStatnce(), dispatcher);
    QVERIFY(dispatcher->DispatchTimer()->isActive());
    QCOMPARE(dispatcher->DispatchTimer()->interval(), 500);
}

RZ_TEST_MAIN(TestSplash)
#include "test_splash.moc"
