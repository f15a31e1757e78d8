#pragma once
#include "ImageSpec.h"

#include <QImage>

// Draws one image of the list; a null image and an error text when the kind or an argument is unknown.
QImage drawImage(const ImageSpec& entry, QString* error);
