// rezmo-screengrab OUT.png [TIMEOUT-MS]: saves the whole screen of the current display once
// something has been drawn on it (used by the demo script under Xvfb, where no screenshot
// program is installed).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QThread>

namespace {
constexpr int kDefaultTimeoutMs = 20000;
constexpr int kPollMs = 200;
// Drawing goes on for a moment after the first window appears.
constexpr int kSettleMs = 1500;

bool HasContent(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: rezmo-screengrab OUT.png [TIMEOUT-MS]\n";
        return 2;
    }
    const int timeout = args.size() > 2 ? args.at(2).toInt() : kDefaultTimeoutMs;
    QScreen* screen = QGuiApplication::primaryScreen();
    QElapsedTimer clock;
    clock.start();
    while (!HasContent(screen->grabWindow(0).toImage())) {
        if (clock.elapsed() > timeout) {
            QTextStream(stderr) << "rezmo-screengrab: nothing appeared on the screen\n";
            return 1;
        }
        QThread::msleep(kPollMs);
    }
    QThread::msleep(kSettleMs);
    return screen->grabWindow(0).save(args.at(1), "PNG") ? 0 : 1;
}
