// On a screen of device pixel ratio 2 the pictures that carry detail are drawn from their
// double-size images, not blown up: the About logo, the login header with its "Rezmo" and the
// file-type icons of the views.
#include "CRZLogInDlg.h"
#include "RZAboutWidget.h"
#include "RZIconCache.h"
#include "RZLook.h"
#include "rztest.h"

#include <QLabel>

namespace {

constexpr qreal kRatio = 2.0;

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), kRatio); }

    void labelsShowTheDoubleImage_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("size");  // as laid out, in device-independent pixels
        QTest::newRow("About logo") << "about" << "label_Logo" << QSize(101, 129);
        QTest::newRow("login header") << "login" << "Mid_label" << QSize(364, 59);
    }
    void labelsShowTheDoubleImage()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, label);
        QFETCH(QSize, size);
        std::unique_ptr<QWidget> shown;
        if (dialog == "about")
            shown = std::make_unique<RZAboutWidget>();
        else
            shown = std::make_unique<CRZLogInDlg>();
        auto* holder = shown->findChild<QLabel*>(label);
        QVERIFY(holder);
        const QPixmap pixmap = holder->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), kRatio);
        QCOMPARE(pixmap.size(), size * 2);
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
    }

    // The views take their icons from the cache; an icon of the list's size comes at twice its
    // pixels, drawn so: it differs from the single-size image scaled up.
    void fileIconsComeAtTheDoubleSize_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("text file") << "fileicon/page_white_text.png";
        QTest::newRow("no known type") << "fileicon/page_white.png";
        QTest::newRow("folder") << "folder_yellow.png";
    }
    void fileIconsComeAtTheDoubleSize()
    {
        QFETCH(QString, icon);
        const QString path = ":/RezmoDesk/image/" + icon;
        RZIconCache cache;
        const QPixmap pixmap = cache.Icon(path).pixmap(QSize(32, 32));
        QCOMPARE(pixmap.devicePixelRatio(), kRatio);
        QCOMPARE(pixmap.size(), QSize(64, 64));
        const QImage single(path);
        QCOMPARE(single.size(), QSize(32, 32));
        const QImage blownUp = single.scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(pixmap.toImage().convertToFormat(QImage::Format_ARGB32) != blownUp);
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_hidpi.moc"
