// The share result box and the About dialog: what closes them, what they show, and that they
// stay where they opened.
#include "QCommonLabel.h"
#include "RZAboutWidget.h"
#include "RZMessageDlg.h"
#include "rztest.h"

#include <QLabel>

class TestSmallBoxes : public QObject {
    Q_OBJECT

private slots:
    void resultBoxClosesOnAnyButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }

    void resultBoxClosesOnAnyButton()
    {
        QFETCH(int, button);
        RZMessageDlg box("<i>文件已成功分享到Brixo!</i>");
        box.show();
        QVERIFY(box.findChild<QLabel*>("label_Pic")->pixmap().isNull());  // no status set yet
        box.setStatus(RZMessageDlg::Status_Ok);
        QCOMPARE(box.findChild<QLabel*>("label_Pic")->pixmap().size(), QSize(46, 37));
        QCOMPARE(box.findChild<QLabel*>("label_Message")->textFormat(), Qt::PlainText);
        const QPoint where = box.pos();
        auto* top = box.findChild<QLabel*>("label_top");
        QTest::mousePress(top, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(top, QPoint(60, 40));
        QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(box.pos(), where);
        QTest::mousePress(box.findChild<QCommonLabel*>("label_OK"), Qt::MouseButton(button));
        QVERIFY(!box.isVisible());
    }

    void aboutShowsTheVersionAndClosesOnRelease()
    {
        RZAboutWidget about;
        about.show();
        QCOMPARE(about.findChild<QLabel*>("label_PubTxt")->text(), QString("版本: 1.0.0.1"));
        const QPoint where = about.pos();
        QTest::mousePress(&about, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(&about, QPoint(150, 80));
        QTest::mouseRelease(&about, Qt::LeftButton, {}, QPoint(150, 80));
        QCOMPARE(about.pos(), where);

        auto* close = about.findChild<QLabel*>("label_Close");
        const QImage resting = close->pixmap().toImage();
        QTest::mousePress(close, Qt::LeftButton);
        QVERIFY(about.isVisible());
        QVERIFY(close->pixmap().toImage() != resting);
        QTest::mouseRelease(close, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

RZ_TEST_MAIN(TestSmallBoxes)
#include "test_smallboxes.moc"
