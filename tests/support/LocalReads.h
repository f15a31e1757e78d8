#pragma once
// The reads of local files that the download comparison makes, counted per file through its
// read seam. Held, each read waits until the test allows it or the reading is stopped, as on a
// slow disk; a hold that nobody ends lapses after kHoldLimitMs, so a reading that blocks the
// test fails it instead of hanging it. Its readers must be stopped before it goes.
#include "RZDownloadTarget.h"

#include <QMap>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rztest {

class LocalReads {
public:
    static constexpr int kHoldLimitMs = 20000;

    LocalReads()
    {
        RZDownloadTarget::SetReadHook(
            [this](const QString& path, const std::function<bool()>& stopped) { OnRead(path, stopped); });
    }
    ~LocalReads()
    {
        Release();
        RZDownloadTarget::SetReadHook({});
    }
    LocalReads(const LocalReads&) = delete;
    LocalReads& operator=(const LocalReads&) = delete;

    // Reads wait from now on.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m);
        permits = 0;
    }
    // n more reads may go.
    void Allow(int n)
    {
        std::lock_guard<std::mutex> lock(m);
        if (permits >= 0)
            permits += n;
        wake.notify_all();
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m);
        permits = kFree;
        wake.notify_all();
    }

    // Chunks read of path so far.
    int Count(const QString& path) const
    {
        std::lock_guard<std::mutex> lock(m);
        return reads.value(path);
    }
    int Total() const
    {
        std::lock_guard<std::mutex> lock(m);
        int total = 0;
        for (int n : reads)
            total += n;
        return total;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m);
        reads.clear();
    }

private:
    static constexpr int kFree = -1;

    void OnRead(const QString& path, const std::function<bool()>& stopped)
    {
        std::unique_lock<std::mutex> lock(m);
        ++reads[path];
        const auto lapse = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldLimitMs);
        while (permits == 0 && !(stopped && stopped())) {
            if (wake.wait_until(lock, std::min(lapse, std::chrono::steady_clock::now() + kStopPoll)) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= lapse)
                permits = kFree;
        }
        if (permits > 0)
            --permits;
    }

    static constexpr std::chrono::milliseconds kStopPoll{5};
    mutable std::mutex m;
    std::condition_variable wake;
    int permits = kFree;
    QMap<QString, int> reads;
};

}  // namespace rztest
