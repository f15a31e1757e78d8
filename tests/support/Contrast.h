#pragma once
// How well two colours read against each other, as the web's accessibility rules measure it:
// 1 for the same colour, 21 for black on white; 4.5 is what body text asks for.
#include <QColor>
#include <QtGlobal>
#include <cmath>

namespace rztest {

inline double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

}  // namespace rztest
