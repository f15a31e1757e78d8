#pragma once
// Local files compared with the remote records of the downloads to come, on a thread of its own
// so that the window goes on meanwhile. The count of files done can be read at any time; the end
// is told by Finished, never after Stop.
#include "RZTaskRecords.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class QThread;

class RZLocalCompare : public QObject {
    Q_OBJECT

public:
    struct Item {
        QString path;  // the local file, its name checked already
        _FileInfo remote;
    };

    // How long Stop waits for a reading to end: a file on a stalled mount may never return.
    static constexpr int kStopWaitMs = 3000;

    explicit RZLocalCompare(std::vector<Item> items, QObject* parent = nullptr);
    ~RZLocalCompare() override;  // stops

    void Start();
    // Ends the reading and waits for the thread (bounded); nothing is told after it.
    void Stop();

    int Done() const;
    int Total() const;
    // Once finished: per item, whether the local file is the remote one, and what proves it
    // later (an empty sha1 when nothing does).
    struct Result {
        bool identical = false;
        RZLocalMatch match;
    };
    const std::vector<Result>& Results() const;

signals:
    void Finished();

private:
    // Shared with the thread, which may outlive this object when its reading never returns.
    struct Work {
        std::vector<Item> items;
        std::vector<Result> results;
        std::atomic<bool> stop{false};
        std::atomic<int> done{0};
    };
    std::shared_ptr<Work> work;
    QThread* thread = nullptr;
};
