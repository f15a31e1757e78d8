#pragma once
#include <QString>
#include <QtGlobal>

// Text of a space value in the user box ("1.50K", "2.00G"); zero reads "0M" used, "0G" total.
QString SpaceText(qint64 bytes, bool isTotal);
// Percentage of the used space, truncated; 0 when the total is unknown.
int SpaceBarValue(qint64 used, qint64 total);
