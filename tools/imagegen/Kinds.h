#pragma once
#include "ImageSpec.h"

#include <QImage>

// Draws one image of the list, at `scale` times its size (the drawing itself in the list's
// units, so a larger scale gives finer detail, not a blown-up picture); a null image and an error
// text when the kind or an argument is unknown.
QImage drawImage(const ImageSpec& entry, QString* error, int scale = 1);

// Every caption is drawn in one CJK family. Empty when this machine's fonts give that family
// itself, else what is wrong, naming the family and the package that has it.
QString captionFontProblem();
