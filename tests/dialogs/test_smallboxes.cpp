// The share result box and the About dialog: what closes them, what they show, and that they
// stay where they opened; the top strips by which the settings and share dialogs are dragged.
#include "QCommonLabel.h"
#include "RZAboutWidget.h"
#include "RZMessageDlg.h"
#include "RZShareFileDlg.h"
#include "RZUserSetDlg.h"
#include "rztest.h"

#include <memory>

#include <QLabel>

class TestSmallBoxes : public QObject {
    Q_OBJECT

private slots:
    void dragStrips_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("moves");
        QTest::newRow("settings: last point of the strip") << "settings" << QPoint(363, 24) << true;
        QTest::newRow("settings: right of it") << "settings" << QPoint(364, 10) << false;
        QTest::newRow("settings: below it") << "settings" << QPoint(10, 25) << false;
        QTest::newRow("share: last point of the strip") << "share" << QPoint(473, 29) << true;
        QTest::newRow("share: right of it") << "share" << QPoint(474, 10) << false;
        QTest::newRow("share: below it") << "share" << QPoint(10, 30) << false;
    }

    void dragStrips()
    {
        QFETCH(QString, dialog);
        QFETCH(QPoint, press);
        QFETCH(bool, moves);
        std::unique_ptr<QDialog> dlg;
        if (dialog == "settings")
            dlg = std::make_unique<RZUserSetDlg>(RZUserSetDlg::SetDlgType_LogIn);
        else
            dlg = std::make_unique<RZShareFileDlg>(_FileInfo());
        // The dialog is moved to a known spot before it is shown, so the drag starts from a set
        // position rather than wherever the window would open.
        dlg->move(100, 100);
        dlg->show();
        // The start position is read only once the window is exposed, so it is the position the
        // dialog was actually shown at.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QPoint start = dlg->pos();
        // The press uses widget coordinates, so each row's point is tested against the strip's
        // edge, not the screen.
        QTest::mousePress(dlg.get(), Qt::LeftButton, {}, press);
        QTest::mouseMove(dlg.get(), press + QPoint(30, 20));
        // QTRY_COMPARE polls until the position matches or it times out, because a window move can
        // arrive late; a moving row must end at start plus (30, 20), and the other rows must not
        // move at all.
        QTRY_COMPARE(dlg->pos(), moves ? start + QPoint(30, 20) : start);
        // Release comes after the check, so the comparison sees the position while the button is
        // still held.
        QTest::mouseRelease(dlg.get(), Qt::LeftButton, {}, press + QPoint(30, 20));
    }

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
        // Before setStatus the picture label has no pixmap, so the size check below can only pass
        // through setStatus.
        QVERIFY(box.findChild<QLabel*>("label_Pic")->pixmap().isNull());  // no status set yet
        box.setStatus(RZMessageDlg::Status_Ok);
        // The Ok status must set a 46 by 37 picture.
        QCOMPARE(box.findChild<QLabel*>("label_Pic")->pixmap().size(), QSize(46, 37));
        // The message carries markup tags, yet the label must be plain text, so the tags appear as
        // characters and are not rendered.
        QCOMPARE(box.findChild<QLabel*>("label_Message")->textFormat(), Qt::PlainText);
        const QPoint where = box.pos();
        auto* top = box.findChild<QLabel*>("label_top");
        // Unlike the settings and share strips, a drag on this box's top label must leave it where
        // it opened.
        QTest::mousePress(top, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(top, QPoint(60, 40));
        QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(box.pos(), where);
        // A press alone, with no release, must hide the box whichever button the row uses.
        QTest::mousePress(box.findChild<QCommonLabel*>("label_OK"), Qt::MouseButton(button));
        QVERIFY(!box.isVisible());
    }

    void aboutShowsTheVersionAndClosesOnRelease()
    {
        RZAboutWidget about;
        about.show();
        QCOMPARE(about.findChild<QLabel*>("label_PubTxt")->text(), QString("版本: 1.0.0.1"));
        const QPoint where = about.pos();
        // A drag anywhere on the About widget must not move it either.
        QTest::mousePress(&about, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(&about, QPoint(150, 80));
        QTest::mouseRelease(&about, Qt::LeftButton, {}, QPoint(150, 80));
        QCOMPARE(about.pos(), where);

        auto* close = about.findChild<QLabel*>("label_Close");
        // The resting picture is taken as an image so the comparison after the press is made pixel
        // by pixel.
        const QImage resting = close->pixmap().toImage();
        QTest::mousePress(close, Qt::LeftButton);
        // Pressing the close label changes its picture but does not close the widget; only the
        // release below does, and that release must accept the dialog.
        QVERIFY(about.isVisible());
        QVERIFY(close->pixmap().toImage() != resting);
        QTest::mouseRelease(close, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

RZ_TEST_MAIN(TestSmallBoxes)
#include "test_smallboxes.moc"
