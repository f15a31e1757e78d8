// rezmo-imagegen LIST OUTDIR: draws every image of the list into OUTDIR.
#include "GifWriter.h"
#include "IcoWriter.h"
#include "ImageSpec.h"
#include "Kinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

bool saveImage(const QImage& image, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return writeGif(image, path);
    if (suffix == QLatin1String("ico"))
        return writeIco(image, path);
    // The suffix may be upper case (".PNG"), so the format is named explicitly.
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: rezmo-imagegen LIST OUTDIR\n";
        return 2;
    }
    // Without the captions' own font Qt draws them in another, or as boxes for the glyphs it lacks.
    const QString fontProblem = captionFontProblem();
    if (!fontProblem.isEmpty()) {
        err << "rezmo-imagegen: " << fontProblem << "\n";
        return 1;
    }
    QFile list(args.at(1));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "cannot read " << args.at(1) << "\n";
        return 1;
    }
    const QDir out(args.at(2));
    int written = 0;
    int lineNo = 0;
    QTextStream in(&list);
    while (!in.atEnd()) {
        ++lineNo;
        QString error;
        const auto entry = parseImageSpec(in.readLine(), &error);
        if (!entry) {
            if (!error.isEmpty()) {
                err << args.at(1) << ":" << lineNo << ": " << error << "\n";
                return 1;
            }
            continue;
        }
        for (int scale : {1, 2}) {
            if (scale == 2 && !entry->alsoDouble)
                break;
            const QImage image = drawImage(*entry, &error, scale);
            const QString target = out.filePath(scale == 1 ? entry->path : entry->doublePath());
            if (image.isNull() || !QDir().mkpath(QFileInfo(target).path()) || !saveImage(image, target)) {
                err << args.at(1) << ":" << lineNo << ": "
                    << (error.isEmpty() ? QStringLiteral("cannot write ") + target : error) << "\n";
                return 1;
            }
            ++written;
        }
    }
    err.flush();
    QTextStream(stdout) << "drew " << written << " images\n";
    return 0;
}
