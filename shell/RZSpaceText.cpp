#include "RZSpaceText.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {
constexpr float kKilo = 1024.0f;
constexpr float kKiloPerGiga = 1048576.0f;
constexpr float kFullBar = 100.0f;
constexpr qreal kSmallestPointSize = 6.0;
constexpr qreal kPointStep = 0.5;
}

// Single precision and strict comparisons: exactly 1 MiB reads 1024.00K, 1 GiB 1024.00M.
QString SpaceText(qint64 bytes, bool isTotal)
{
    if (bytes == 0)
        return isTotal ? QStringLiteral("0G") : QStringLiteral("0M");
    const float k = float(bytes) / kKilo;
    if (k / kKiloPerGiga > 1)
        return QStringLiteral("%1G").arg(double(k / kKiloPerGiga), 0, 'f', 2);
    if (k / kKilo > 1)
        return QStringLiteral("%1M").arg(double(k / kKilo), 0, 'f', 2);
    return QStringLiteral("%1K").arg(double(k), 0, 'f', 2);
}

int SpaceBarValue(qint64 used, qint64 total)
{
    if (total == 0)
        return 0;
    // Single precision, truncated; used beyond total (or any value a service may send) stays
    // within the bar instead of overflowing the conversion.
    const float percent = float(used) * kFullBar / float(total);
    return int(qBound(0.0f, percent, kFullBar));
}

QFont SpaceTextFont(const QFont& base, int width)
{
    QFont font = base;
    const QString widest = QString::fromLatin1(kWidestSpaceText);
    if (font.pointSizeF() <= 0)  // a pixel-sized font: go by points from its present look
        font.setPointSizeF(QFontInfo(base).pointSizeF());
    while (QFontMetrics(font).horizontalAdvance(widest) > width && font.pointSizeF() - kPointStep >= kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - kPointStep);
    return font;
}
