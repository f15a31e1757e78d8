/*
 * The constructor sizes results to match items, so the thread writes each result in place by
 * index. Done counts the items finished. Finished is emitted when the thread ends, but only if
 * Stop never ran.
 */
#include "RZLocalCompare.h"

#include "RZDownloadTarget.h"

#include <QThread>

RZLocalCompare::RZLocalCompare(std::vector<Item> items, QObject* parent)
    : QObject(parent)
    , work(std::make_shared<Work>())
{
    work->results.resize(items.size());
    work->items = std::move(items);
}

RZLocalCompare::~RZLocalCompare()
{
    Stop();
}

void RZLocalCompare::Start()
{
    if (thread)
        return;
    // The thread holds only the shared work, never this object.
    thread = QThread::create([work = work] {
        // The same flag stops Compare partway through a file and ends the loop between files, so
        // after Stop, Done may stay below Total.
        const auto stopped = [&work] { return work->stop.load(); };
        for (size_t i = 0; i < work->items.size() && !stopped(); ++i) {
            const Item& item = work->items[i];
            Result& result = work->results[i];
            result.identical = RZDownloadTarget::Compare(item.path, item.remote, stopped, &result.match) ==
                               RZDownloadTarget::Same::Yes;
            work->done.fetch_add(1);
        }
    });
    // Stop disconnects this lambda before it sets anything else, so Finished cannot follow Stop.
    connect(thread, &QThread::finished, this, [this] {
        if (!work->stop)
            emit Finished();
    });
    thread->start();
}

void RZLocalCompare::Stop()
{
    if (!thread)
        return;
    work->stop = true;
    disconnect(thread, nullptr, this, nullptr);
    // If the wait times out, the thread keeps running with its own reference to work, so it is
    // handed to deleteLater instead of being deleted.
    if (thread->wait(kStopWaitMs)) {
        delete thread;
    } else {
        // Still in a read that does not return: the thread goes when it ends.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (thread->isFinished())  // it ended just now, before the connection
            thread->deleteLater();
    }
    thread = nullptr;
}

int RZLocalCompare::Done() const
{
    return work->done.load();
}

int RZLocalCompare::Total() const
{
    return int(work->items.size());
}

const std::vector<RZLocalCompare::Result>& RZLocalCompare::Results() const
{
    return work->results;
}
