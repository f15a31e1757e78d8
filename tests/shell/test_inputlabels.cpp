// Input labels: length limits by typing and pasting, no context menu, the picture check box.
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZCheckLabel.h"
#include "rztest.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

namespace {
// Both fields are 27 px high on the login form.
void ShowAtWidth(QWidget& field, int width)
{
    field.resize(width, 27);
    field.show();
}
}  // namespace

class TestInputLabels : public QObject {
    Q_OBJECT

private slots:
    void typingStopsAtLimit_data();
    void typingStopsAtLimit();
    void pasteKeepsWhatFits_data();
    void pasteKeepsWhatFits();
    void rightClickOpensNoMenu();
    void checkLabelToggles();
};

void TestInputLabels::typingStopsAtLimit_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("limit");  // 0: the class's default
    QTest::addColumn<int>("expected");
    QTest::newRow("account field of the login") << false << 50 << 50;
    QTest::newRow("password default") << true << 0 << 30;
    QTest::newRow("text default") << false << 0 << 256;
}

void TestInputLabels::typingStopsAtLimit()
{
    QFETCH(bool, password);
    QFETCH(int, limit);
    QFETCH(int, expected);
    QEditLabel edit;
    QPassWordLabel pass;
    ShowAtWidth(edit, 161);
    ShowAtWidth(pass, 161);
    // A limit of 0 leaves the class's own default in place: 30 for the password field, 256 for
    // text.
    if (limit) {
        edit.SetMaxLen(limit);
        pass.SetMaxLen(limit);
    }
    QLineEdit* field = password ? pass.Field() : edit.Field();
    // Fills the field to one below the limit, so "b" is the last character that fits and "c" is
    // the first that must be refused.
    const QString head(expected - 1, QChar('a'));
    field->setText(head);
    QTest::keyClicks(field, "b");
    QCOMPARE(field->text(), head + "b");
    // Typing past the limit changes nothing, also with CJK characters (counted as characters).
    QTest::keyClicks(field, "c");
    // A key press carrying only text, with no key code, stands for a CJK character input; it
    // counts as one character and is refused as well.
    QKeyEvent cjk(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("文"));
    QCoreApplication::sendEvent(field, &cjk);
    QCOMPARE(field->text(), head + "b");
    QCOMPARE(password ? pass.GetText() : edit.GetText(), head + "b");
    // The field follows its label's size.
    QCOMPARE(field->size(), QSize(161, 27));
}

void TestInputLabels::pasteKeepsWhatFits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("after");
    // 45 characters under a limit of 50 leave room for 5. At the end "0123456789" keeps "01234";
    // at position 5, "ABCDE" goes in with 40 x after it.
    const QString base(45, QChar('x'));
    QTest::newRow("at the end") << base << 45 << "0123456789" << base + "01234";
    QTest::newRow("in the middle") << base << 5 << "ABCDEFGH"
                                   << QString(5, 'x') + "ABCDE" + QString(40, 'x');
    QTest::newRow("fits whole") << "abc" << 3 << "def" << "abcdef";
}

void TestInputLabels::pasteKeepsWhatFits()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, clip);
    QFETCH(QString, after);
    QEditLabel edit;
    edit.SetMaxLen(50);
    edit.SetEditText(before);
    edit.Field()->setCursorPosition(cursor);
    QGuiApplication::clipboard()->setText(clip);
    QTest::keyClick(edit.Field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.GetText(), after);
    QCOMPARE(edit.Field()->cursorPosition(), after.size());
}

void TestInputLabels::rightClickOpensNoMenu()
{
    QEditLabel edit;
    QPassWordLabel pass;
    ShowAtWidth(edit, 100);
    ShowAtWidth(pass, 100);
    // Only the edit's field is watched. One request while no popup opens means the request is made
    // but no menu answers it.
    QSignalSpy requested(edit.Field(), &QWidget::customContextMenuRequested);
    for (QLineEdit* field : {edit.Field(), pass.Field()}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(field, &event);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    }
    QCOMPARE(requested.count(), 1);  // asked for, but nobody answers
}

void TestInputLabels::checkLabelToggles()
{
    // Starts unchecked at 19×19; its "off" picture is kept to compare against later.
    RZCheckLabel check(nullptr, false);
    QCOMPARE(check.size(), QSize(19, 19));
    const QImage off = check.pixmap().toImage();
    QTest::mouseClick(&check, Qt::LeftButton);
    QVERIFY(check.IsCheck());
    const QImage on = check.pixmap().toImage();
    QVERIFY(on != off);
    // A right click leaves the state as it is.
    QTest::mouseClick(&check, Qt::RightButton);
    QVERIFY(check.IsCheck());
    QTest::mouseClick(&check, Qt::LeftButton);
    QVERIFY(!check.IsCheck());
    // Unchecking brings back exactly the original picture, not just some other one.
    QCOMPARE(check.pixmap().toImage(), off);
    // Setting the state in code switches the picture as well as the flag.
    check.SetCheck(true);
    QVERIFY(check.IsCheck());
    QCOMPARE(check.pixmap().toImage(), on);
}

RZ_TEST_MAIN(TestInputLabels)
#include "test_inputlabels.moc"
