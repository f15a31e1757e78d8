// Every image of resources/images.txt is compiled in under its path, loads, and has its listed
// size; one marked "2x" also has its double-size image beside it.
#include "rztest.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

class TestImages : public QObject {
    Q_OBJECT

private slots:
    void everyListedImageLoads_data();
    void everyListedImageLoads();
    void stateVariantsDiffer_data();
    void stateVariantsDiffer();
};

void TestImages::everyListedImageLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QFile list(qEnvironmentVariable("REZMO_SOURCE_DIR") + "/resources/images.txt");
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), "image list not found");
    // Skips lines that begin with # or |. Each kept line captures a name, "WxH" between bars, one
    // free column and an optional trailing "| 2x". For example, "a/b.png | 16x16 | note | 2x"
    // gives name a/b.png, size 16x16 and a 2x row.
    static const QRegularExpression line(R"(^\s*([^#|][^|]*?)\s*\|\s*(\d+)x(\d+)\s*\|[^|]*(\|\s*2x\s*)?$)");
    int rows = 0;
    int doubles = 0;
    while (!list.atEnd()) {
        // Lines that do not match, such as comments or blank lines, add no row.
        const auto m = line.match(QString::fromUtf8(list.readLine()).trimmed());
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const QSize size(m.captured(2).toInt(), m.captured(3).toInt());
        QTest::newRow(qPrintable(name)) << ":/RezmoDesk/image/" + name << size;
        ++rows;
        // "| 2x": the same picture at twice the size beside it, as "@2x".
        if (!m.captured(4).isEmpty()) {
            const QString twice = name.chopped(4) + "@2x.png";
            QTest::newRow(qPrintable(twice)) << ":/RezmoDesk/image/" + twice << size * 2;
            ++doubles;
        }
    }
    // Guards against the list silently parsing to nothing: more than 200 rows and at least one
    // double-size image are required.
    QVERIFY(rows > 200);
    QVERIFY(doubles > 0);
}

void TestImages::everyListedImageLoads()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
    QCOMPARE(image.size(), size);
    // Nothing may be blank: a drawing routine that silently painted nothing would pass the size check.
    bool painted = false;
    // Stops at the first pixel whose alpha is above zero.
    for (int y = 0; y < image.height() && !painted; ++y)
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) > 0;
    QVERIFY2(painted, qPrintable(path + " is fully transparent"));
}

void TestImages::stateVariantsDiffer_data()
{
    QTest::addColumn<QStringList>("variants");
    const QString mw = ":/RezmoDesk/image/mainWindow/";
    const QString root = ":/RezmoDesk/image/";
    // Each row lists the state images of one control or animation, and every pair among them must
    // differ.
    QTest::newRow("close") << QStringList{mw + "Close.png", mw + "CloseMouseOver.png", mw + "ClosePress.png"};
    QTest::newRow("login button") << QStringList{root + "log/buttonBk.png", root + "log/buttonMsOver.png",
                                                 root + "log/buttonPress.png"};
    QTest::newRow("upload tool") << QStringList{root + "UpLoad1.png", root + "UpLoadHover.png",
                                                root + "UpLoadPress.png", root + "UploadUnable.png"};
    QTest::newRow("check") << QStringList{root + "setdlg/Checked.png", root + "setdlg/UnChecked.png"};
    QStringList frames;
    for (int i = 1; i <= 8; ++i)
        frames << QString(root + "WelcomDlg/Process%1.png").arg(i);
    QTest::newRow("splash frames") << frames;
}

void TestImages::stateVariantsDiffer()
{
    QFETCH(QStringList, variants);
    QList<QImage> images;
    for (const QString& path : variants) {
        // Converts every image to ARGB32, so images compare by their pixels and not by how they
        // happen to be stored.
        images << QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!images.last().isNull(), qPrintable(path));
    }
    // Compares each pair once with i < j; the eight splash frames make 28 comparisons.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(images.at(i) != images.at(j), qPrintable(variants.at(i) + " equals " + variants.at(j)));
}

RZ_TEST_MAIN(TestImages)
#include "test_images.moc"
