#include "QMoveFileThread.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZBrowserKeys.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"

void QMoveFileThread::run()
{
    TakeOver();
    if (taskInfo.action.type != TaskType_Move)
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    const QString& targetDirId = taskInfo.action.targetDirId;

    // The folder as it is now, not as it was queued: a rename made while the move waited
    // must not be sent back to the service with it.
    _FileInfo current;
    if (!model->GetFileInfo(taskInfo.action.file.id, current)) {
        Fail(RZKeys::MoveFailed);  // gone meanwhile: there is nothing left to move
        return;
    }
    // The destination may have moved below the folder since the move was queued.
    if (model->IsFolderInside(targetDirId, current.id)) {
        Fail(RZKeys::MoveIntoItself);
        return;
    }

    QString id = current.id;
    const int r = RZHttpMgr::InitInstance()->MoveDir(id, current.name, targetDirId);
    if (r != rzresult::kOk) {
        Fail(r == rzresult::kNameTaken ? RZKeys::MoveNameTaken : RZKeys::MoveFailed);
        return;
    }
    if (id.isEmpty())
        id = current.id;
    _FileInfo moved = current;
    moved.id = id;
    moved.pid = targetDirId;
    model->MoveRecord(current, moved);
    if (fileView) {
        threadMgr->PostDeleteFileItem(current);
        threadMgr->PostAddFileItem(moved);
    }
    if (id == current.id)
        threadMgr->MoveFolderFromTree(id, current.pid, targetDirId);
    else
        threadMgr->RenumberFolderInTree(current.id, id, targetDirId);
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
}

void QMoveFileThread::Fail(const char* text)
{
    // A failed move leaves the queue: left "taken", it would be passed over until exit.
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
    threadMgr->PostNotice(QString::fromUtf8(text));
}
