// The image generator's ICO writer: what it writes reads back through Qt's own reader (the one
// the program loads its window icons with) pixel for pixel, and the same image gives the same
// bytes, the padding of the mask's rows included.
#include "IcoWriter.h"
#include "rztest.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Opaque, half-transparent and clear pixels in a pattern that shows a row or a column out of
// place (and the mask bit of a clear pixel).
QImage Pattern(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x + y) % 3 == 0 ? 0 : ((x * 7 + y) % 2 ? 255 : 128);
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff, alpha));
        }
    return image;
}

}  // namespace

class TestIcoWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void readsBackAsDrawn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("16x16, mask rows padded") << QSize(16, 16);
        QTest::newRow("18x18, a mask byte part-used") << QSize(18, 18);
        QTest::newRow("40x33, wider than a mask word") << QSize(40, 33);
        QTest::newRow("256x256, stored as 0") << QSize(256, 256);
    }

    void readsBackAsDrawn()
    {
        QFETCH(QSize, size);
        const QImage drawn = Pattern(size);
        const QString first = dir.filePath("first.ico");
        const QString second = dir.filePath("second.ico");
        QVERIFY(writeIco(drawn, first));
        QVERIFY(writeIco(drawn, second));

        QImage read(first, "ICO");
        QCOMPARE(read.size(), size);
        read = read.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = drawn.pixel(x, y);
                const QRgb got = read.pixel(x, y);
                // A clear pixel's colour does not matter; Qt's reader premultiplies, which may
                // round a half-clear pixel's channel by one.
                const auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
                const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0
                                                    : qAlpha(got) == qAlpha(want) && near(qRed(got), qRed(want)) &&
                                                          near(qGreen(got), qGreen(want)) && near(qBlue(got), qBlue(want));
                if (!same)
                    QFAIL(qPrintable(QString("pixel %1,%2: %3 for %4").arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16)));
            }

        QFile a(first), b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        QCOMPARE(b.readAll(), bytes);
        // Each mask row's padding past the last pixel's byte is zero.
        const int maskRow = (size.width() + 31) / 32 * 4;
        const int used = (size.width() + 7) / 8;
        const int maskStart = int(bytes.size()) - maskRow * size.height();
        for (int row = 0; row < size.height(); ++row)
            for (int i = used; i < maskRow; ++i)
                QCOMPARE(int(bytes.at(maskStart + row * maskRow + i)), 0);
    }

    void refusesWhatAnIconCannotHold()
    {
        QVERIFY(!writeIco(QImage(), dir.filePath("none.ico")));
        QVERIFY(!writeIco(Pattern(QSize(257, 16)), dir.filePath("wide.ico")));
        QVERIFY(!QFile::exists(dir.filePath("wide.ico")));
    }
};

RZ_TEST_MAIN(TestIcoWriter)
#include "test_icowriter.moc"
