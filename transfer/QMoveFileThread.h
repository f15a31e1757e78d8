#pragma once
// Carries out one folder move on a pool thread (RZDiskOps, which updates the data model) and
// brings the file pane and the folder tree up to date. Not recorded by the dispatcher; several
// may run at once.
#include "QRZTaskWorker.h"
#include "RZDiskOps.h"

class QMoveFileThread : public QRZTaskWorker {
public:
    QMoveFileThread(QRZWorkingThreadMgr* mgr, const _TaskInfo& task) : QRZTaskWorker(mgr, task) {}
    void run() override;

private:
    // Drops the task and tells the user why.
    void Fail(RZDiskOps::Notice notice);
};
