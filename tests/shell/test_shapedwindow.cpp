// Dialogs drawn from artwork on a screen without a compositing manager: cut to their outline,
// never translucent (which would show black boxes).
#include "CRZLogInDlg.h"
#include "QMoveFileDlg.h"
#include "RZAboutWidget.h"
#include "RZFileContolMessageDlg.h"
#include "RZMessageDlg.h"
#include "RZShapedWindow.h"
#include "RZShareFileDlg.h"
#include "RZUserSetDlg.h"
#include "RZWelcomWidget.h"
#include "rztest.h"

#include <QBitmap>
#include <QPainter>
#include <QWindow>
#include <functional>
#include <memory>

using Maker = std::function<QWidget*()>;
Q_DECLARE_METATYPE(Maker)

namespace {

// Artwork that fills the whole window but its rounded corners, whatever its size.
class RoundedBox : public QWidget {
public:
    RoundedBox()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        RZShapedWindow::Apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::darkBlue);
        painter.drawRoundedRect(rect(), 12, 12);
    }
};

}  // namespace

class ShapedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void offscreenHasNoCompositor() { QVERIFY(!RZShapedWindow::ScreenIsComposited()); }

    // The outline follows each new size, larger and smaller, not only the first one.
    void outlineFollowsTheSize_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("grows") << QList<QSize>{{100, 100}, {200, 160}};
        QTest::newRow("shrinks") << QList<QSize>{{200, 160}, {90, 70}};
        QTest::newRow("grows, shrinks, grows again")
            << QList<QSize>{{100, 100}, {240, 180}, {60, 50}, {160, 120}};
    }

    void outlineFollowsTheSize()
    {
        QFETCH(QList<QSize>, sizes);
        RoundedBox box;
        box.resize(sizes.first());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (const QSize& size : sizes) {
            box.resize(size);
            QTRY_COMPARE(box.size(), size);
            const QRegion mask = box.mask();
            QCOMPARE(mask.boundingRect(), QRect(QPoint(), size));
            // The corners are cut, the middle of each edge is not.
            QVERIFY(!mask.contains(QPoint(0, 0)));
            QVERIFY(!mask.contains(QPoint(size.width() - 1, size.height() - 1)));
            QVERIFY(mask.contains(QPoint(size.width() / 2, 0)));
            QVERIFY(mask.contains(QPoint(size.width() - 1, size.height() / 2)));
            if (QWindow* native = box.windowHandle())
                QTRY_COMPARE(native->mask(), mask);
        }
    }

    void cutToArtwork_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("login") << Maker([] { return new CRZLogInDlg(nullptr); });
        QTest::newRow("question") << Maker(
            [] { return new RZFileContolMessageDlg("是否退出Rezmo帐户?", MessageIcon_Ask); });
        QTest::newRow("notice") << Maker(
            [] { return new RZFileContolMessageDlg("名字不能为空", MessageIcon_Notice); });
        QTest::newRow("settings") << Maker([] {
            auto* dlg = new RZUserSetDlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
            dlg->LoadAllSet();
            return dlg;
        });
        QTest::newRow("share") << Maker([] {
            _FileInfo file;
            file.name = "a.txt";
            file.id = "1";
            file.shareUrl = "http://127.0.0.1/s/a";
            return new RZShareFileDlg(file);
        });
        QTest::newRow("share result") << Maker([] {
            auto* box = new RZMessageDlg("文件已成功分享到Brixo!");
            box->setStatus(RZMessageDlg::Status_Ok);
            return box;
        });
        QTest::newRow("about") << Maker([] { return new RZAboutWidget; });
        QTest::newRow("move destination") << Maker([] { return new QMoveFileDlg; });
    }

    // The splash is one instance for the process, so it is not owned here.
    void splashCutToArtwork()
    {
        RZWelcomWidget* splash = RZWelcomWidget::InitInstance();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(!splash->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!splash->mask().isEmpty());
        splash->hide();
    }

    void cutToArtwork()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> dialog(make());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(!dialog->testAttribute(Qt::WA_TranslucentBackground));
        const QRegion mask = dialog->mask();
        QVERIFY(!mask.isEmpty());
        // Some of the window is see-through artwork, so the mask leaves it out.
        QVERIFY(mask != QRegion(dialog->rect()));
        // Most of the window is artwork, so the mask is no sliver.
        QVERIFY(mask.boundingRect().width() > dialog->width() / 2);
    }
};

RZ_TEST_MAIN(ShapedWindowTest)
#include "test_shapedwindow.moc"
