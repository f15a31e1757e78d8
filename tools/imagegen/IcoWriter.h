#pragma once
#include <QImage>
#include <QString>

// Qt's ICO writer leaves the padding of the mask's rows unset, so two runs wrote different
// bytes: the same layout (one 32-bit image and its mask), every byte set.
bool writeIco(const QImage& image, const QString& path);
