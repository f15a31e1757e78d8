#include "QMoveFileThread.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZHttpMgr.h"

void QMoveFileThread::run()
{
    if (taskInfo.action.type != TaskType_Move)
        return;
    const _FileInfo& queued = taskInfo.action.file;
    const QString& targetDirId = taskInfo.action.targetDirId;
    QString id = queued.id;
    // A refused move changes nothing and stays queued as taken, passed over from then on.
    if (RZHttpMgr::InitInstance()->MoveDir(id, queued.name, targetDirId) != 0)
        return;
    _FileInfo moved = queued;
    moved.pid = targetDirId;
    const QString oldParentId = queued.pid;
    CRZDataMgr::InitInstance()->MoveFileInfo(id, oldParentId, targetDirId, moved);
    if (fileView) {
        threadMgr->PostDeleteFileItem(queued);
        threadMgr->PostAddFileItem(moved);
    }
    threadMgr->MoveFolderFromTree(id, oldParentId, targetDirId);
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
}
