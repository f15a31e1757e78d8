// The hot-file pager on its own: the page numbers of each group, the arrows, the fonts after a
// press, and that it stays shown once lent to a window.
#include "RZHotFilePageLabel.h"
#include "RZHotFilePageWidget.h"
#include "rztest.h"

namespace {

QStringList Numbers(RZHotFilePageWidget* pager)
{
    QStringList numbers;
    for (RZHotFilePageLabel* label : pager->PageLabels())
        numbers << label->text();
    return numbers;
}

QStringList Range(int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

}  // namespace

class HotPagerTest : public QObject {
    Q_OBJECT

    QPointer<RZHotFilePageWidget> pager = RZHotFilePageWidget::InitInstance();

private slots:
    void init()
    {
        if (pager)
            pager->ClearPages();
    }

    void showsTheGroupsOfPages_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("presses");  // arrows pressed in order: f front, b back
        QTest::addColumn<QStringList>("numbers");

        QTest::newRow("no hot files") << 0 << 50 << "" << QStringList{};
        QTest::newRow("page size 0") << 120 << 0 << "f" << QStringList{};
        QTest::newRow("120 files") << 120 << 50 << "" << Range(1, 3);
        QTest::newRow("120 files, front keeps them") << 120 << 50 << "f" << Range(1, 3);
        QTest::newRow("one full page") << 50 << 50 << "" << Range(1, 1);
        QTest::newRow("1000 files") << 1000 << 50 << "" << Range(1, 10);
        QTest::newRow("1000 files, front") << 1000 << 50 << "f" << Range(11, 20);
        QTest::newRow("1000 files, front twice stays") << 1000 << 50 << "ff" << Range(11, 20);
        QTest::newRow("1000 files, front and back") << 1000 << 50 << "fb" << Range(1, 10);
        QTest::newRow("back in the first group") << 1000 << 50 << "b" << Range(1, 10);
        QTest::newRow("501 files, front") << 501 << 50 << "f" << Range(11, 11);
    }
    void showsTheGroupsOfPages()
    {
        QFETCH(int, total);
        QFETCH(int, pageSize);
        QFETCH(QString, presses);
        QFETCH(QStringList, numbers);
        pager->createScene("7", total, pageSize);
        for (QChar press : presses)
            QTest::mousePress(press == 'f' ? pager->FrontLabel() : pager->BackLabel(), Qt::LeftButton);
        QCOMPARE(Numbers(pager), numbers);
        for (RZHotFilePageLabel* label : pager->PageLabels())
            QCOMPARE(label->PageNo(), label->text().toInt());
    }

    void aNewListingStartsAtTheFirstGroup()
    {
        pager->createScene("7", 1000, 50);
        QTest::mousePress(pager->FrontLabel(), Qt::LeftButton);
        QCOMPARE(pager->GroupIndex(), 1);
        pager->ClearPages();
        pager->createScene("8", 1000, 50);
        QCOMPARE(Numbers(pager), Range(1, 10));
    }

    void marksThePagePressed_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("current");  // the number left in bold 10 points; 0: all stay so
        QTest::newRow("left press on 3") << int(Qt::LeftButton) << 3;
        QTest::newRow("right press does nothing") << int(Qt::RightButton) << 0;
    }
    void marksThePagePressed()
    {
        QFETCH(int, button);
        QFETCH(int, current);
        pager->createScene("7", 120, 50);
        QTest::mousePress(pager->PageLabels().at(2), Qt::MouseButton(button));
        for (RZHotFilePageLabel* label : pager->PageLabels()) {
            const bool marked = current == 0 || label->PageNo() == current;
            QCOMPARE(label->font().bold(), marked);
            QCOMPARE(label->font().pointSize(), marked ? 10 : 13);
        }
    }

    // The stays-on-top hint is a change of window flags, which hides a widget: the pager lent
    // to a window must still show afterwards.
    void staysShownWhenLentToAWindow()
    {
        pager->ShowWidget();
        pager->ShowMessage(QString());  // on its own, a window of its own
        QVERIFY(pager->isVisible());
        QWidget window;
        window.resize(400, 300);
        window.show();
        pager->setParent(&window);
        pager->ShowWidget();
        pager->ShowMessage(QString());
        QVERIFY(pager->isVisible());
        QVERIFY(pager->windowFlags() & Qt::WindowStaysOnTopHint);
        pager->ResizeWidget(QSize(300, 20));
        QCOMPARE(pager->size(), QSize(300, 20));
    }

    // The window took the pager down with it: the next caller gets a new one.
    void comesBackAfterItsWindowIsGone()
    {
        QVERIFY(!pager);  // the window of the last test was destroyed with it
        pager = RZHotFilePageWidget::InitInstance();
        QVERIFY(pager);
        pager->createScene("7", 120, 50);
        QCOMPARE(Numbers(pager), Range(1, 3));
    }
};

RZ_TEST_MAIN(HotPagerTest)
#include "test_hotpager.moc"
