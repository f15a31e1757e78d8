#pragma once
#include "ImageSpec.h"

#include <QImage>

// Draws one image of the list, at `scale` times its size (the drawing itself in the list's
// units, so a larger scale gives finer detail, not a blown-up picture); a null image and an error
// text when the kind or an argument is unknown.
QImage drawImage(const ImageSpec& entry, QString* error, int scale = 1);
