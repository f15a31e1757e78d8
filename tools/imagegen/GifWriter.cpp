/*
 * Encodes a QImage as a single-frame GIF89a file with one transparent colour. writeGif converts
 * the image to ARGB32 and buildPalette turns every pixel into a palette index. Then the header, a
 * 256-entry colour table, a graphic control extension and an image descriptor are written. The
 * pixel data follows as plain 9-bit LZW codes, one per pixel with no string matching, packed by
 * CodeStream and reset by clear codes often enough that a decoder never widens its codes.
 */
#include "GifWriter.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

namespace {

constexpr int kPaletteSize = 256;
constexpr int kTransparentIndex = 0;
constexpr int kAlphaThreshold = 128;
constexpr int kCodeSize = 8;      // minimum LZW code size for a 256-entry palette
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kCodeWidth = 9;
// Codes between two clear codes, so the decoder's table never grows past 9-bit codes.
constexpr int kCodesPerClear = 250;

// Bit packer for LZW codes, least significant bit first, in sub-blocks of up to 255 bytes.
class CodeStream {
public:
    // Appends the code above any pending bits and flushes whole bytes, so at most 7 bits wait
    // between calls. Example: the clear code 256 on an empty stream gives bits 0x100 and bitCount
    // 9, so 0x00 is written and one bit waits.
    void put(int code)
    {
        bits |= quint32(code) << bitCount;
        bitCount += kCodeWidth;
        while (bitCount >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    // Pads the last partial byte with zero bits, then cuts the bytes into length-prefixed
    // sub-blocks and ends with a zero-length block. Example: 300 bytes become blocks of 255 and
    // 45.
    QByteArray finish()
    {
        if (bitCount > 0)
            bytes.append(char(bits & 0xff));
        QByteArray blocks;
        for (int i = 0; i < bytes.size(); i += 255) {
            const QByteArray chunk = bytes.mid(i, 255);
            blocks.append(char(chunk.size()));
            blocks.append(chunk);
        }
        blocks.append('\0');
        return blocks;
    }

private:
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0;
};

void putShort(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Exact colours while they fit, else a 6x7x6 colour cube; index 0 stays transparent.
QVector<QRgb> buildPalette(const QImage& img, QVector<uchar>& indices)
{
    QVector<QRgb> palette{qRgb(255, 255, 255)};
    QHash<QRgb, int> exact;
    bool fits = true;
    for (int y = 0; y < img.height() && fits; ++y)
        for (int x = 0; x < img.width() && fits; ++x) {
            const QRgb px = img.pixel(x, y);
            // Colours are keyed with full alpha, so one RGB at different opaque alphas shares an
            // entry; see-through pixels take no slot.
            if (qAlpha(px) < kAlphaThreshold || exact.contains(px | 0xff000000))
                continue;
            // Slot 0 is taken, so 255 opaque colours fit; the 256th distinct one stops both loops.
            if (palette.size() == kPaletteSize)
                fits = false;
            else {
                exact.insert(px | 0xff000000, palette.size());
                palette.append(px | 0xff000000);
            }
        }
    if (!fits) {
        palette = {qRgb(255, 255, 255)};
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.append(qRgb(r * 51, g * 255 / 6, b * 51));
    }
    indices.clear();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) < kAlphaThreshold)
                indices.append(kTransparentIndex);
            else if (fits)
                indices.append(uchar(exact.value(px | 0xff000000)));
            else
                indices.append(uchar(1 + (qRed(px) * 5 / 255) * 42 + (qGreen(px) * 6 / 255) * 6
                                     + qBlue(px) * 5 / 255));
        }
    // Zero entries pad the palette to the 256 colours that the flag byte declares.
    palette.resize(kPaletteSize);
    return palette;
}

} // namespace

bool writeGif(const QImage& image, const QString& path)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    QVector<uchar> indices;
    const QVector<QRgb> palette = buildPalette(img, indices);

    QByteArray out("GIF89a");
    putShort(out, img.width());
    putShort(out, img.height());
    out.append(char(0xf7)); // global colour table of 256 entries
    out.append('\0');       // background colour index
    out.append('\0');       // no aspect ratio
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Graphic control extension: colour 0 is transparent.
    out.append("\x21\xf9\x04\x01\x00\x00", 6);
    out.append(char(kTransparentIndex));
    out.append('\0');
    // Image descriptor covering the whole canvas.
    out.append(',');
    putShort(out, 0);
    putShort(out, 0);
    putShort(out, img.width());
    putShort(out, img.height());
    out.append('\0');
    // The minimum code size is 8, so codes start at 9 bits, matching kCodeWidth.
    out.append(char(kCodeSize));

    CodeStream codes;
    codes.put(kClearCode);
    int sinceClear = 0;
    for (uchar index : indices) {
        if (sinceClear == kCodesPerClear) {
            codes.put(kClearCode);
            sinceClear = 0;
        }
        codes.put(index);
        ++sinceClear;
    }
    codes.put(kEndCode);
    out.append(codes.finish());
    out.append(';');

    QFile file(path);
    // Fails if the file cannot be opened or fewer bytes are written than were encoded.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}
