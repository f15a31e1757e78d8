#include "RZOffGuiCall.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

int RunOffGuiThread(const std::function<int()>& work, QEventLoop::ProcessEventsFlags flags)
{
    QEventLoop loop;
    int result = 0;
    std::thread worker([&] {
        result = work();
        // Queued, so a quit that comes before exec() starts still ends it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(flags);
    worker.join();
    return result;
}
