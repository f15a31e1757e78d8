// The comparison box over a window by keyboard: Escape in the window cancels while the box is
// shown and the window active, unless a popup or an editor of the window takes it; Tab reaches
// its cancel button with the focus framed, and Space there cancels.
#include "RZCompareProgressBox.h"
#include "rztest.h"

#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <memory>

namespace {

// A window with a field and a list whose rows can be edited, as the file pane's are.
struct Window {
    QWidget top;
    QLineEdit* field = new QLineEdit(&top);
    QListWidget* list = new QListWidget(&top);
    RZCompareProgressBox* box = nullptr;

    Window()
    {
        top.resize(500, 400);
        field->setGeometry(10, 10, 200, 24);
        list->setGeometry(10, 40, 200, 340);
        auto* item = new QListWidgetItem("a.txt", list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        box = new RZCompareProgressBox(&top);
    }

    QLabel* cancel() const { return box->findChild<QLabel*>("label_Cancel"); }
};

// The ring just outside a control, as the box shows it.
QImage RingAround(QWidget* box, QWidget* control)
{
    return box->grab(control->geometry().adjusted(-3, -3, 3, 3)).toImage();
}

}  // namespace

class TestCompareBox : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> w;

private slots:
    void init()
    {
        w = std::make_unique<Window>();
        w->top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->top));
        QApplication::setActiveWindow(&w->top);
        QTRY_VERIFY(w->top.isActiveWindow());
        w->field->setFocus();
        QTRY_VERIFY(w->field->hasFocus());
    }
    void cleanup() { w.reset(); }

    void escape_data()
    {
        // `state`: what is open when Escape is pressed in the window.
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("cancels");
        QTest::newRow("box shown, focus in a field") << "field" << 1;
        QTest::newRow("box shown, focus in the list") << "list" << 1;
        QTest::newRow("a menu open: it closes") << "menu" << 0;
        QTest::newRow("a row's editor open: it closes") << "editor" << 0;
        QTest::newRow("another window active") << "inactive" << 0;
        QTest::newRow("box hidden") << "hidden" << 0;
    }

    void escape()
    {
        QFETCH(QString, state);
        QFETCH(int, cancels);
        QSignalSpy cancelled(w->box, &RZCompareProgressBox::Cancelled);
        QWidget* target = w->field;
        QMenu menu;
        menu.addAction("   下载        ");
        QWidget other;
        if (state == "list") {
            w->list->setFocus();
            QTRY_VERIFY(w->list->hasFocus());
            target = w->list;
        } else if (state == "menu") {
            menu.popup(w->top.mapToGlobal(QPoint(50, 50)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            QTRY_COMPARE(QApplication::activePopupWidget(), &menu);
            target = &menu;
        } else if (state == "editor") {
            w->list->setFocus();
            w->list->editItem(w->list->item(0));
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
                        QApplication::focusWidget() != w->field);
            target = QApplication::focusWidget();
        } else if (state == "inactive") {
            other.resize(100, 100);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QApplication::setActiveWindow(&other);
            QTRY_VERIFY(other.isActiveWindow() && !w->top.isActiveWindow());
        } else if (state == "hidden") {
            w->box->hide();
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(cancelled.count(), cancels);
        // What took Escape was served by it.
        if (state == "menu")
            QTRY_VERIFY(!menu.isVisible());
        if (state == "editor")
            QTRY_COMPARE(QApplication::focusWidget(), w->list);
        // The key is the window's again once the popup or editor is gone.
        if (state == "menu" || state == "editor") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(cancelled.count(), 1);
        }
    }

    // Tab walks from the window's controls to the cancel button, which shows the focus frame;
    // Space there cancels, once per press, and Space elsewhere does not.
    void tabAndSpace()
    {
        QSignalSpy cancelled(w->box, &RZCompareProgressBox::Cancelled);
        QLabel* cancel = w->cancel();
        QTest::keyClick(w->field, Qt::Key_Space);
        QCOMPARE(cancelled.count(), 0);
        const QImage unfocused = RingAround(w->box, cancel);
        for (int tabs = 0; tabs < 5 && QApplication::focusWidget() != cancel; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        auto* frame = w->box->findChild<QFocusFrame*>();
        QVERIFY(frame);
        QTRY_COMPARE(frame->widget(), cancel);
        QVERIFY(frame->isVisible());
        QTRY_VERIFY(RingAround(w->box, cancel) != unfocused);

        QTest::keyClick(cancel, Qt::Key_Space);
        QCOMPARE(cancelled.count(), 1);
        // A held key repeats: one press, one cancel.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(cancel, &repeated);
        QCOMPARE(cancelled.count(), 1);

        // Tab goes on to the window's controls, and the frame with it.
        QTest::keyClick(cancel, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != cancel);
        QTRY_VERIFY(frame->widget() != cancel);
    }

    // A click on the cancel button cancels but leaves the focus where it was.
    void clickKeepsTheFocus()
    {
        QSignalSpy cancelled(w->box, &RZCompareProgressBox::Cancelled);
        QTest::mouseClick(w->cancel(), Qt::LeftButton);
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(w->field->hasFocus());
    }
};

RZ_TEST_MAIN(TestCompareBox)
#include "test_comparebox.moc"
