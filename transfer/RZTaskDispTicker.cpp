#include "RZTaskDispTicker.h"

#include "CTaskDispModel.h"

#include <QTimer>
#include <utility>

RZTaskDispTicker::RZTaskDispTicker(int intervalMs, Revision revision, Refresh refresh, QObject* parent)
    : QObject(parent),
      timer(new QTimer(this)),
      intervalMs(intervalMs),
      revision(std::move(revision)),
      refresh(std::move(refresh))
{
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, &RZTaskDispTicker::Tick);
    watchId = CTaskDispModel::Instance()->AddWatcher([this] { Wake(); });
    timer->start();
}

RZTaskDispTicker::~RZTaskDispTicker() { CTaskDispModel::Instance()->RemoveWatcher(watchId); }

void RZTaskDispTicker::Tick()
{
    // Read before the refresh copies: a change made during the refresh moves it past this.
    const quint64 now = revision();
    if (shownOnce && now == shownRevision && !leftOver) {
        asleep = true;
        timer->stop();
        // A change made while this tick looked saw the timer running and woke nothing.
        if (revision() != shownRevision)
            Wake();
        return;
    }
    shownOnce = true;
    shownRevision = now;
    leftOver = refresh();
    // Work left over comes next, as soon as the events waiting have been handled.
    timer->setInterval(leftOver ? 0 : intervalMs);
}

void RZTaskDispTicker::Wake()
{
    // Only a sleeping ticker needs waking, and only for a change of what it shows.
    if (revision() == shownRevision.load() || !asleep.exchange(false))
        return;
    QTimer* sleeping = timer;
    QMetaObject::invokeMethod(timer, [sleeping] { sleeping->start(); }, Qt::QueuedConnection);
}
