/*
 * Checks once, at construction, whether a request fits the compact upload form; if so only its
 * upload fields are moved out, else the whole request is kept. Task() rebuilds the request from
 * either form.
 */
#include "RZQueuedTask.h"

const QString RZQueuedTask::kNone;

bool RZQueuedTask::IsPlainUpload(const _ActionInfo& action)
{
    const _FileInfo& file = action.file;
    // The fields UploadRequest leaves unset must be null and the name must equal the path. QString
    // equality treats null and empty alike, so the last test keeps a null path distinct from an
    // empty one.
    return action.type == TaskType_UpLoad && action.localDir.isNull() && action.targetDirId.isNull()
        && !action.openWhenDone && file.name == action.path && file.isDir == action.isFolder && file.sha1Copy.isNull()
        && file.sha1.isNull() && file.ltime.isNull() && file.id.isNull() && file.reserved.isNull() && file.vuid.isNull()
        && file.shareUrl.isNull() && file.name.isNull() == action.path.isNull();
}

RZQueuedTask::RZQueuedTask(int taskId, _ActionInfo&& action) : id(taskId)
{
    if (!IsPlainUpload(action)) {
        whole = std::make_unique<_ActionInfo>(std::move(action));
        return;
    }
    isFolder = action.isFolder;
    path = std::move(action.path);
    serverPath = std::move(action.serverPath);
    pid = std::move(action.file.pid);
    length = std::move(action.file.length);
}

_TaskInfo RZQueuedTask::Task() const
{
    _TaskInfo task;
    task.id = id;
    task.status = status;
    if (whole) {
        task.action = *whole;
        return task;
    }
    task.action = UploadRequest(path, isFolder, pid, serverPath, length);
    return task;
}
