#pragma once
// A resource picture for a label, sharp on any screen.
#include <QPixmap>
#include <QString>

namespace RZPicture {

// The picture at `path`; on a screen of device pixel ratio above 1 its double-size image
// ("name@2x.png" beside it) when there is one, carrying the ratio 2. QIcon looks for that image
// by itself; QPixmap(path) does not.
QPixmap ForScreen(const QString& path);

}  // namespace RZPicture
