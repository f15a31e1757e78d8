#pragma once
// The frame the transfer workers share: a copy of the task taken from the queue, the file pane
// they were started for, and the dispatcher that started them. Auto-deleted by the pool.
#include "RZTaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QRunnable>
#include <atomic>

class QRZWorkingThreadMgr;
class RZTransferPane;

class QRZTaskWorker : public QRunnable {
public:
    // A task met by an expired token is renewed and tried again at most this many times; then,
    // or as soon as a renewal fails, it fails and the user hears the sign-in has expired.
    static constexpr int kMaxTokenRenewals = 3;

    QRZTaskWorker(QRZWorkingThreadMgr* mgr, const _TaskInfo& task) : taskInfo(task), threadMgr(mgr)
    {
        setAutoDelete(true);
    }

    // Set on the GUI thread before the worker starts; the worker only tests it, and reaches the
    // pane through the dispatcher's queued signals.
    void SetFileViewPtr(RZTransferPane* pane);

    // The pool gives a worker to a waiting thread under Qt's own lock, which ThreadSanitizer
    // cannot see: the starter releases the worker here and its run() acquires it first.
    void HandOver() { handedOver.store(true, std::memory_order_release); }

protected:
    void TakeOver() const { (void)handedOver.load(std::memory_order_acquire); }
    QString TaskKeyText() const { return TaskKey(taskInfo.id); }
    // Counts one renewal against the task's kMaxTokenRenewals; false once they are spent. The
    // count lives in the queue, so it holds across the task's attempts until a retry.
    bool TakeTokenRenewal() const;

    _TaskInfo taskInfo;
    QRZWorkingThreadMgr* threadMgr = nullptr;
    // Guarded: a pane destroyed while the worker runs reads as unset. Never dereferenced here.
    QPointer<QObject> fileView;

private:
    std::atomic<bool> handedOver{false};
};
