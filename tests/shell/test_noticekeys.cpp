// The client's small box takes the keyboard when it opens, on a real X server without a window
// manager: a Return pressed on the keyboard closes the box and never reaches the window below it
// (there nothing hands a new window the focus, so the list below kept it).
#include "RZFileContolMessageDlg.h"
#include "XInput.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

namespace {
XvfbServer* xserver = nullptr;
const int kWaitMs = 20000;
const int kActivationMs = 5000;
const uint32_t kReturn = 0xff0d;  // the Return key's symbol
const uint32_t kLetterA = 0x61;

// Counts the Return presses, and the "a" presses sent after them, that reach a window or any of
// its children.
class ReturnCounter : public QObject {
public:
    int pressed = 0;
    int sentinels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return)
                ++pressed;
            else if (key == Qt::Key_A)
                ++sentinels;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool Press(uint32_t keysym) { return XInput::Key(keysym, true) && XInput::Key(keysym, false); }
bool PressReturn() { return Press(kReturn); }
}  // namespace

class TestNoticeKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RZ_SKIP_UNLESS_XVFB(xserver); }

    void returnClosesTheBoxOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("notice over the window") << "notice";
        QTest::newRow("question run modally") << "question";
    }

    void returnClosesTheBoxOnly()
    {
        QFETCH(QString, box);
        QListWidget list;
        list.addItems({"a.txt", "b.txt"});
        list.resize(600, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list, kWaitMs));
        list.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(list.isActiveWindow(), kWaitMs);
        list.setFocus();
        ReturnCounter counter;
        list.installEventFilter(&counter);
        list.viewport()->installEventFilter(&counter);

        if (box == "notice") {
            QPointer<RZFileContolMessageDlg> notice = RZFileContolMessageDlg::ShowNotice("密码未能保存", &list);
            QVERIFY(QTest::qWaitForWindowExposed(notice, kWaitMs));
            // The key is pressed as a user would, once the box stands there; where the box did
            // not take the keyboard, the key goes below it.
            (void)QTest::qWaitFor([&] { return notice->isActiveWindow(); }, kActivationMs);
            QVERIFY(PressReturn());
            QTRY_VERIFY_WITH_TIMEOUT(!notice || !notice->isVisible(), kActivationMs);
        } else {
            RZFileContolMessageDlg question("确定要删除吗?", MessageIcon_Ask);
            bool pressed = false;
            QTimer::singleShot(0, &question, [&] {
                if (QTest::qWaitForWindowExposed(&question, kWaitMs) &&
                    QTest::qWaitFor([&] { return question.isActiveWindow(); }, kWaitMs))
                    pressed = PressReturn();
            });
            QTimer::singleShot(kWaitMs, &question, &QDialog::reject);  // a box the key never reached
            QCOMPARE(question.exec(), int(QDialog::Accepted));
            QVERIFY(pressed);
        }
        // The server hands a client its keys in order: once a later key has reached the window,
        // a Return still on its way would have reached it first.
        list.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(list.isActiveWindow(), kWaitMs);
        QVERIFY(Press(kLetterA));
        QTRY_COMPARE_WITH_TIMEOUT(counter.sentinels, 1, kWaitMs);
        QCOMPARE(counter.pressed, 0);
    }
};

RZ_XVFB_TEST_MAIN(TestNoticeKeys)

#include "test_noticekeys.moc"
