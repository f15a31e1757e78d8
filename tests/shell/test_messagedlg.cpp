// The confirm/notice box: results of buttons and keys, the notice layout, the drag strip.
#include "RZFileContolMessageDlg.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLabel>
#include <QTimer>

namespace {

template <class T>
T* part(QWidget& w, const char* name)
{
    // Returns null when no child of type T carries that object name.
    return w.findChild<T*>(name);
}

// Runs the box modally and drives it with `steps` once it is up; returns exec()'s result.
int runModal(RZFileContolMessageDlg& dlg, std::function<void(RZFileContolMessageDlg&)> steps)
{
    // The callback gets the box once it is shown; whatever the steps leave open is closed with -1
    // on the next event loop turn.
    rztest::ModalDriver<RZFileContolMessageDlg> driver([&](RZFileContolMessageDlg* shown) {
        steps(*shown);
        // A step that leaves the box open must not hang the test.
        if (shown->isVisible())
            QTimer::singleShot(0, shown, [shown] { shown->done(-1); });
    });
    // exec() runs its own event loop until done() is called, and the driver's steps run inside
    // that loop.
    const int result = dlg.exec();
    // Unless the driver ran exactly once, -2 is returned, which matches no expected value, so a
    // box that was never driven fails instead of passing.
    if (driver.Driven() != 1)
        return -2;
    return result;
}

} // namespace

class TestMessageDlg : public QObject {
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void ignoredKeysKeepItOpen();
    void noticeLayout();
    void questionLayout();
    void dragStrip_data();
    void dragStrip();
};

using Action = std::function<void(RZFileContolMessageDlg&)>;
Q_DECLARE_METATYPE(Action)

void TestMessageDlg::results_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Action>("action");
    // 1 means confirmed, 0 cancelled or closed, and -1 means the box was still open after the
    // action and runModal closed it.
    QTest::addColumn<int>("expected");
    const Action leftOk = [](RZFileContolMessageDlg& d) { QTest::mouseClick(part<QLabel>(d, "label_OK"), Qt::LeftButton); };
    const Action leftCancel = [](RZFileContolMessageDlg& d) {
        QTest::mouseClick(part<QLabel>(d, "label_Cancel"), Qt::LeftButton);
    };
    const Action ret = [](RZFileContolMessageDlg& d) { QTest::keyClick(&d, Qt::Key_Return); };
    const Action escape = [](RZFileContolMessageDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    const Action shiftEscape = [](RZFileContolMessageDlg& d) { QTest::keyClick(&d, Qt::Key_Escape, Qt::ShiftModifier); };
    const Action rightOk = [](RZFileContolMessageDlg& d) { QTest::mouseClick(part<QLabel>(d, "label_OK"), Qt::RightButton); };
    const Action rightCancel = [](RZFileContolMessageDlg& d) {
        QTest::mouseClick(part<QLabel>(d, "label_Cancel"), Qt::RightButton);
    };
    // OK acts on the press itself: a press without release already confirms.
    const Action pressOk = [](RZFileContolMessageDlg& d) { QTest::mousePress(part<QLabel>(d, "label_OK"), Qt::LeftButton); };
    // The icon type is stored as int in the table and cast back to MessageIconType in results().
    QTest::newRow("ask: OK") << int(MessageIcon_Ask) << leftOk << 1;
    QTest::newRow("ask: OK on press") << int(MessageIcon_Ask) << pressOk << 1;
    QTest::newRow("ask: Return") << int(MessageIcon_Ask) << ret << 1;
    QTest::newRow("ask: Cancel") << int(MessageIcon_Ask) << leftCancel << 0;
    QTest::newRow("ask: Escape cancels") << int(MessageIcon_Ask) << escape << 0;
    // Escape with Shift held does not count as Escape: the box stays open and runModal's own close
    // gives -1.
    QTest::newRow("ask: Shift+Escape stays open") << int(MessageIcon_Ask) << shiftEscape << -1;
    // Only the left button acts on the labels; a right click leaves the box open.
    QTest::newRow("ask: right click OK stays open") << int(MessageIcon_Ask) << rightOk << -1;
    QTest::newRow("ask: right click Cancel stays open") << int(MessageIcon_Ask) << rightCancel << -1;
    QTest::newRow("notice: OK") << int(MessageIcon_Notice) << leftOk << 1;
    QTest::newRow("notice: Return") << int(MessageIcon_Notice) << ret << 1;
    // In a notice Escape still gives 0, the same as Cancel in a question, although the notice
    // shows no Cancel label.
    QTest::newRow("notice: Escape closes") << int(MessageIcon_Notice) << escape << 0;
}

void TestMessageDlg::results()
{
    QFETCH(int, type);
    QFETCH(Action, action);
    QFETCH(int, expected);
    RZFileContolMessageDlg dlg("确定要删除吗?", MessageIconType(type));
    QCOMPARE(runModal(dlg, action), expected);
}

void TestMessageDlg::ignoredKeysKeepItOpen()
{
    RZFileContolMessageDlg dlg("text", MessageIcon_Ask);
    bool stillOpen = false;
    const int result = runModal(dlg, [&](RZFileContolMessageDlg& d) {
        // Neither keypad Enter nor Space may close the box, unlike Return; processEvents lets any
        // close they queued happen before visibility is read.
        QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&d, Qt::Key_Space);
        QCoreApplication::processEvents();
        stillOpen = d.isVisible();
        // This click closes the box with 1, so the result comes from it rather than from
        // runModal's fallback of -1.
        QTest::mouseClick(part<QLabel>(d, "label_OK"), Qt::LeftButton);
    });
    QVERIFY(stillOpen);
    QCOMPARE(result, 1);
}

void TestMessageDlg::noticeLayout()
{
    RZFileContolMessageDlg dlg("名字不能为空", MessageIcon_Notice);
    dlg.show();
    // The notice has a fixed size of 409 by 289, which the mask points below are chosen against.
    QCOMPARE(dlg.size(), QSize(409, 289));
    QCOMPARE(dlg.windowTitle(), QString("Rezmo提示"));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Offscreen has no compositing manager: the dialog is cut to its artwork instead.
    QVERIFY(!dlg.testAttribute(Qt::WA_TranslucentBackground));
    // (150, 100) lies inside the artwork and (400, 280), near the bottom right corner of the 409
    // by 289 box, lies outside, so the mask is shaped rather than the full rectangle.
    QVERIFY(dlg.mask().contains(QPoint(150, 100)));
    QVERIFY(!dlg.mask().contains(QPoint(400, 280)));
    QVERIFY(part<QLabel>(dlg, "label_Cancel")->isHidden());
    // With Cancel hidden the lone OK sits at x 129, not at the x 97 it has beside Cancel in a
    // question.
    QCOMPARE(part<QLabel>(dlg, "label_OK")->pos(), QPoint(129, 143));
    // The resource image is converted to the label pixmap's format, so the comparison is of pixels
    // and not of storage format.
    QCOMPARE(part<QLabel>(dlg, "label_Icon")->pixmap().toImage(), QImage(":/RezmoDesk/image/MessageDlg/Oh.png")
             .convertToFormat(part<QLabel>(dlg, "label_Icon")->pixmap().toImage().format()));
    QCOMPARE(part<QLabel>(dlg, "label_Message")->text(), QString("名字不能为空"));
    // The message stays on one line in a notice.
    QVERIFY(!part<QLabel>(dlg, "label_Message")->wordWrap());
}

void TestMessageDlg::questionLayout()
{
    RZFileContolMessageDlg dlg("q", MessageIcon_Ask);
    dlg.show();
    QVERIFY(part<QLabel>(dlg, "label_Cancel")->isVisible());
    // OK and Cancel are both 71 by 31 on the same row, OK spanning x 97 to 168 and Cancel starting
    // at 175, a gap of 7.
    QCOMPARE(part<QLabel>(dlg, "label_OK")->geometry(), QRect(97, 143, 71, 31));
    QCOMPARE(part<QLabel>(dlg, "label_Cancel")->geometry(), QRect(175, 143, 71, 31));
    QCOMPARE(part<QLabel>(dlg, "label_Message")->geometry(), QRect(80, 53, 241, 41));
    QCOMPARE(part<QLabel>(dlg, "label_Back")->geometry(), QRect(3, 3, 308, 188));
    const QImage ask(":/RezmoDesk/image/MessageDlg/Ask.png");
    // Here the conversion goes the other way, label image to the resource's format; either way
    // both sides share one format.
    QCOMPARE(part<QLabel>(dlg, "label_Icon")->pixmap().toImage().convertToFormat(ask.format()), ask);
}

void TestMessageDlg::dragStrip_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");
    // y 10 and y 24 both drag but y 25 does not, so the strip's lower edge lies between y 24 and y
    // 25.
    QTest::newRow("left in strip") << QPoint(200, 10) << Qt::LeftButton << true;
    // A right button press in the strip drags the box as well.
    QTest::newRow("right in strip") << QPoint(400, 24) << Qt::RightButton << true;
    QTest::newRow("below strip") << QPoint(200, 25) << Qt::LeftButton << false;
}

void TestMessageDlg::dragStrip()
{
    QFETCH(QPoint, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);
    RZFileContolMessageDlg dlg("q", MessageIcon_Ask);
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.pos();
    QTest::mousePress(&dlg, button, {}, press);
    QTest::mouseMove(&dlg, press + QPoint(30, 20));
    // The window should follow the pointer by the same (30, 20) offset; QTRY polls because the
    // move may only land on a later event loop turn.
    QTRY_COMPARE(dlg.pos(), moves ? start + QPoint(30, 20) : start);
    QTest::mouseRelease(&dlg, button, {}, press + QPoint(30, 20));
    // After the release further moves no longer drag.
    const QPoint after = dlg.pos();
    QTest::mouseMove(&dlg, press + QPoint(60, 60));
    // Compared at once, without waiting, since a drag that still ran would already have moved the
    // box by the earlier rule.
    QCOMPARE(dlg.pos(), after);
}

RZ_TEST_MAIN(TestMessageDlg)
#include "test_messagedlg.moc"
