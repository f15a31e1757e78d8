#pragma once
// The one reset of the client's process-wide state between cases: the task lists, the tasks
// taken from them, the task panel's rows and the disk model are singletons that outlive a case.
#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"

namespace rztest {

// Empties both task lists (moves too), the tasks taken from them and the rows they show.
inline void ClearTasks()
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    queue->ClearAllUploadTask();
    queue->ClearAllDownLoadTask();
    _TaskInfo task;
    while (queue->GetFirstAllowDownTask(task))
        queue->EraseDueingTask(task.id);
    CTaskDispModel::Instance()->ClearAllUpLoadTask();
    CTaskDispModel::Instance()->ClearAllDownLoadTask();
}

// ClearTasks, and a disk model that holds nothing.
inline void ResetEngine()
{
    ClearTasks();
    CRZDataMgr::InitInstance()->ClearAllMapData();
}

}  // namespace rztest
