#include "RZPicture.h"

#include <QFile>
#include <QGuiApplication>

namespace RZPicture {

QPixmap ForScreen(const QString& path)
{
    const QLatin1String png(".png");
    if (qApp && qApp->devicePixelRatio() > 1.0 && path.endsWith(png)) {
        const QString twice = path.chopped(png.size()) + QLatin1String("@2x.png");
        // The image reader gives a picture named "@2x" the ratio 2.
        if (QFile::exists(twice))
            return QPixmap(twice);
    }
    return QPixmap(path);
}

}  // namespace RZPicture
