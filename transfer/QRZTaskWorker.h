#pragma once
// The frame the transfer workers share: a copy of the task taken from the queue, the file pane
// they were started for, and the dispatcher that started them. Auto-deleted by the pool.
#include "RZTaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QRunnable>

class QRZWorkingThreadMgr;
class RZFileView;

class QRZTaskWorker : public QRunnable {
public:
    QRZTaskWorker(QRZWorkingThreadMgr* mgr, const _TaskInfo& task) : taskInfo(task), threadMgr(mgr)
    {
        setAutoDelete(true);
    }

    // Set on the GUI thread before the worker starts; the worker only tests it, and reaches the
    // pane through the dispatcher's queued signals.
    void SetFileViewPtr(RZFileView* pane);

protected:
    QString TaskKeyText() const { return TaskKey(taskInfo.id); }

    _TaskInfo taskInfo;
    QRZWorkingThreadMgr* threadMgr = nullptr;
    // Guarded: a pane destroyed while the worker runs reads as unset. Never dereferenced here.
    QPointer<QObject> fileView;
};
