#pragma once
// The records of the transfer engine: one requested transfer (_ActionInfo) and one queued task
// (_TaskInfo). Plain values, copied freely between the GUI thread and the workers.
#include "RZRecords.h"

#include <QMetaType>
#include <QString>

struct _ActionInfo {
    QString path;          // local path of an upload or folder to create; item name otherwise
    QString localDir;      // downloads: the local folder that receives the file
    QString serverPath;    // uploads: "/"-joined server path of a destination not yet created
    QString targetDirId;   // moves: the destination folder id ("0" is the root)
    bool openWhenDone = false;  // downloads: open the file once it is complete
    bool isFolder = false;      // uploads: create a folder; moves: the item is a folder
    EnumTaskType type = TaskType_UpLoad;
    _FileInfo file;
};
typedef _ActionInfo ActionInfo;
Q_DECLARE_METATYPE(ActionInfo)

struct _TaskInfo {
    int id = 0;  // the task number; its decimal text is the task key
    _ActionInfo action;
    EnumTaskStatus status = TaskStatus_Waiting;
};
typedef _TaskInfo TaskInfo;
Q_DECLARE_METATYPE(TaskInfo)

// The task key: the decimal text of the task number.
inline QString TaskKey(int id)
{
    return QString::number(id);
}
