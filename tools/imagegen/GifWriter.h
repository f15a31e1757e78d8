#pragma once
#include <QImage>
#include <QString>

// Qt reads GIF but cannot write it: a small encoder for still images with one transparent colour.
bool writeGif(const QImage& image, const QString& path);
