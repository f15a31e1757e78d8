#pragma once
// A task as the queue keeps it. File uploads and folder creations, by far the most numerous (a
// folder walk queues one per entry), keep only the fields such a request carries, about a third
// of a whole request; any other request is kept whole. Either way Task() gives back exactly
// what was queued.
#include "RZTaskRecords.h"

#include <QString>
#include <memory>

class RZQueuedTask {
public:
    RZQueuedTask(int id, _ActionInfo&& action);

    int id = 0;
    EnumTaskStatus status = TaskStatus_Waiting;
    // A task put back waits out a pause before it is taken again: how often it was put back
    // since it was queued or retried, and the monotonic time (ms) it may be taken from.
    int requeues = 0;
    qint64 notBeforeMs = 0;

    EnumTaskType Type() const { return whole ? whole->type : TaskType_UpLoad; }
    bool IsFolder() const { return whole ? whole->isFolder : isFolder; }
    const QString& ServerPath() const { return whole ? whole->serverPath : serverPath; }
    const QString& FileName() const { return whole ? whole->file.name : path; }
    const QString& FileId() const { return whole ? whole->file.id : kNone; }
    const QString& Pid() const { return whole ? whole->file.pid : pid; }
    _TaskInfo Task() const;

    // Whether the request holds nothing beyond the fields a compact upload keeps.
    static bool IsPlainUpload(const _ActionInfo& action);

private:
    static const QString kNone;

    bool isFolder = false;
    QString path;  // also the file's name
    QString serverPath;
    QString pid;
    QString length;
    std::unique_ptr<_ActionInfo> whole;  // any other request
};
