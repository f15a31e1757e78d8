#include "QMoveFileThread.h"

#include "CRZTaskQueMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDiskOps.h"

void QMoveFileThread::run()
{
    TakeOver();
    if (taskInfo.action.type != TaskType_Move)
        return;

    // The folder as it is now, not as it was queued; the destination may have moved below it
    // since the move was queued.
    const RZDiskOps::Outcome moved = RZDiskOps::MoveCurrent(taskInfo.action.file.id, taskInfo.action.targetDirId);
    if (!moved.Done()) {
        Fail(moved.notice);
        return;
    }
    const _FileInfo& old = moved.before;
    if (fileView) {
        threadMgr->PostDeleteFileItem(old);
        threadMgr->PostAddFileItem(moved.record);
    }
    if (moved.record.id == old.id)
        threadMgr->MoveFolderFromTree(old.id, old.pid, moved.record.pid);
    else
        threadMgr->RenumberFolderInTree(old.id, moved.record.id, moved.record.pid);
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
}

void QMoveFileThread::Fail(RZDiskOps::Notice notice)
{
    // A failed move leaves the queue: left "taken", it would be passed over until exit.
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
    threadMgr->PostNotice(RZDiskOps::NoticeText(notice));
}
