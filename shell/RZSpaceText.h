#pragma once
#include <QFont>
#include <QString>
#include <QtGlobal>

// Text of a space value in the user box ("1.50K", "2.00G"); zero reads "0M" used, "0G" total.
QString SpaceText(qint64 bytes, bool isTotal);
// Percentage of the used space, truncated; 0 when the total is unknown.
int SpaceBarValue(qint64 used, qint64 total);

// The widest text SpaceText gives for used and total together (just under 1 TiB each).
inline constexpr char kWidestSpaceText[] = "1023.99G/1023.99G";
// The largest size of `base`, no larger than it, in which the widest space text takes at most
// `width` pixels: desktops differ in their default font, the box does not.
QFont SpaceTextFont(const QFont& base, int width);
