// rz-bench-idle: CPU used while nothing happens, as a percentage of one core.
//   client SECONDS   the client signed in through its login dialog, main window up, tree loaded
//   bare SECONDS     a bare Qt window
// Both settle first (past the worker pools' thread expiry), then measure their own CPU time over SECONDS of event loop; the timer
// events seen in that time go to stderr as wake-ups per second.
#include "BenchSupport.h"
#include "CRZLogInDlg.h"
#include "DevServer.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZMyMainWindow.h"
#include "RZServiceConfig.h"
#include "RZStartUp.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <map>
#include <sys/resource.h>

namespace {

const char kUsage[] = "rz-bench-idle client|bare SECONDS";
// Worker pools retire their idle threads once, this long after the sign-in's work; that
// clean-up is not what an idle client does for hours, so both sides settle past it.
int SettleMs() { return QThreadPool().expiryTimeout() + 2000; }
const int kSignInLimitMs = 60000;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts timer events, by the class and name of the object they wake, so a run says what woke.
class TimerEventCounter : public QObject {
public:
    int count = 0;
    std::map<QString, int> byReceiver;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            ++count;
            ++byReceiver[Describe(receiver)];
        }
        return false;
    }

private:
    static QString Describe(const QObject* object)
    {
        QString text = QString::fromLatin1(object->metaObject()->className());
        if (const QObject* parent = object->parent())
            text += QLatin1String(" in ") + QString::fromLatin1(parent->metaObject()->className());
        return text;
    }
};

void RunLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU percent of one core over `seconds` of an idle event loop, after settling.
double MeasureIdle(int seconds)
{
    RunLoopFor(SettleMs());
    TimerEventCounter counter;
    qApp->installEventFilter(&counter);
    const double before = CpuSeconds();
    const double wall = bench::Seconds([&] { RunLoopFor(seconds * 1000); });
    const double used = CpuSeconds() - before;
    qApp->removeEventFilter(&counter);
    std::fprintf(stderr, "wake-ups per second: %.2f\n", (counter.count - 1) / wall);  // less the end's own
    for (const auto& [receiver, count] : counter.byReceiver)
        std::fprintf(stderr, "  %d: %s\n", count, qPrintable(receiver));
    return 100.0 * used / wall;
}

bool MainWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<RZMyMainWindow*>(widget) && widget->isVisible())
            return true;
    return false;
}

int Client(int seconds)
{
    RZStartUp::PrepareApplication(*qApp);
    RZServiceConfig::SetCurrent(RZServiceConfig::Load());
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());

    // Signs in through the login dialog as a user would, once it is up.
    auto* drive = new QTimer(qApp);
    QObject::connect(drive, &QTimer::timeout, [drive] {
        auto* dialog = qobject_cast<CRZLogInDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        drive->stop();
        drive->deleteLater();
        dialog->findChild<QEditLabel*>("label_UserName")->SetEditText(rzdev::DevServer::DefaultAccount);
        dialog->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(rzdev::DevServer::DefaultPassword);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    drive->start(10);

    double percent = -1;
    RZStartUp::Run([&] {
        if (QTest::qWaitFor(MainWindowShown, kSignInLimitMs))
            percent = MeasureIdle(seconds);
        return 0;
    });
    if (percent < 0) {
        std::fprintf(stderr, "the client did not sign in\n");
        return 1;
    }
    bench::Report(percent);
    return 0;
}

int Bare(int seconds)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    bench::Report(MeasureIdle(seconds));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int seconds = args.value(1).toInt();
    if (args.size() != 2 || seconds <= 0)
        return bench::Usage(kUsage);
    if (args[0] == "client")
        return Client(seconds);
    if (args[0] == "bare")
        return Bare(seconds);
    return bench::Usage(kUsage);
}
