#pragma once
// The refresh timer of a view of the task display model that ticks only while there is
// something to show: any change of the model starts it, from whichever thread made the change,
// and a tick that finds the model unchanged and nothing left over stops it again. An idle
// client then never wakes for its task views.
#include <QObject>
#include <atomic>
#include <functional>

class QTimer;

class RZTaskDispTicker : public QObject {
public:
    // The revision of what the view shows: it must move with every change of it.
    using Revision = std::function<quint64()>;
    // One refresh; true when it left work for the next tick (rows beyond its cap), which then
    // comes without waiting for the interval.
    using Refresh = std::function<bool()>;

    // Ticks every intervalMs from the start, so the first tick shows what is already there.
    RZTaskDispTicker(int intervalMs, Revision revision, Refresh refresh, QObject* parent);
    ~RZTaskDispTicker() override;

    QTimer* Timer() const { return timer; }

private:
    void Tick();
    // Any thread: the model changed.
    void Wake();

    QTimer* timer;
    const int intervalMs;
    const Revision revision;
    const Refresh refresh;
    bool shownOnce = false;
    bool leftOver = false;
    // Read by Wake on other threads: a change of what this view does not show wakes nothing.
    std::atomic<quint64> shownRevision{0};
    std::atomic<bool> asleep{false};
    int watchId = 0;
};
