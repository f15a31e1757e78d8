#include "IcoWriter.h"

#include <QByteArray>
#include <QFile>

namespace {

constexpr int kMaxSide = 256;  // an icon entry stores 256 as 0
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kImageOffset = 6 + 16;  // after the directory and its one entry

void put16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value & 0xffff));
    put16(out, quint16(value >> 16));
}

}  // namespace

bool writeIco(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return false;
    // Mask rows are padded to 32 bits, as bitmap rows are.
    const int maskRow = (w + 31) / 32 * 4;
    const quint32 pixelBytes = quint32(w) * quint32(h) * 4;
    const quint32 maskBytes = quint32(maskRow) * quint32(h);

    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, 1);  // one image
    out.append(char(w % kMaxSide));
    out.append(char(h % kMaxSide));
    out.append(char(0));  // no palette
    out.append(char(0));  // reserved
    put16(out, 1);        // planes
    put16(out, 32);       // bits per pixel
    put32(out, kInfoHeaderSize + pixelBytes + maskBytes);
    put32(out, kImageOffset);

    // The bitmap's height counts the colour rows and the mask rows.
    put32(out, kInfoHeaderSize);
    put32(out, quint32(w));
    put32(out, quint32(h) * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // uncompressed
    put32(out, pixelBytes + maskBytes);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);  // resolution and palette: none

    // Bottom row first: blue, green, red, alpha; then the mask, a set bit where nothing shows.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row.at(x / 8) | (0x80 >> (x % 8)));
        out.append(row);
    }

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}
