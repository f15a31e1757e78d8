#pragma once
// The records of the transfer engine: one requested transfer (_ActionInfo) and one queued task
// (_TaskInfo). Plain values, copied freely between the GUI thread and the workers.
#include "RZRecords.h"

#include <QMetaType>
#include <QString>

// A local file that a download's comparison found to be the remote file of sha1, with its size,
// modification time (ms since the epoch) and change time (ns since the epoch) as they were
// before it was read. An empty sha1: nothing was found.
struct RZLocalMatch {
    QString sha1;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
};

struct _ActionInfo {
    QString path;          // local path of an upload or folder to create; item name otherwise
    QString localDir;      // downloads: the local folder that receives the file
    QString serverPath;    // uploads: "/"-joined server path of a destination not yet created
    QString targetDirId;   // moves: the destination folder id ("0" is the root)
    bool openWhenDone = false;  // downloads: open the file once it is complete
    // Downloads: the user chose to replace a differing local file of the same name; without it
    // the download is kept beside that file.
    bool replaceExisting = false;
    // Downloads: the local file of the name was found identical when the download was queued.
    RZLocalMatch identical;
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

// The requests as their producers fill them: a move of an item into a folder, an upload, a
// download of one file into a local folder.
inline _ActionInfo MoveRequest(const _FileInfo& item, const QString& targetDirId)
{
    _ActionInfo action;
    action.type = TaskType_Move;
    action.path = item.name;
    action.targetDirId = targetDirId;
    action.isFolder = item.isDir;
    action.file = item;
    return action;
}

// An upload of a local file or, with isFolder, a folder to create. The path is the item's name
// too; pid stays empty while the destination is still to be created, named by serverPath.
inline _ActionInfo UploadRequest(QString path, bool isFolder, const QString& pid, const QString& serverPath,
                                 const QString& length)
{
    _ActionInfo action;
    action.type = TaskType_UpLoad;
    action.isFolder = isFolder;
    action.path = std::move(path);
    action.serverPath = serverPath;
    action.file.name = action.path;
    action.file.isDir = isFolder;
    action.file.pid = pid;
    action.file.length = length;
    return action;
}

inline _ActionInfo DownloadRequest(const _FileInfo& file, const QString& localDir, bool openWhenDone)
{
    _ActionInfo action;
    action.type = TaskType_DownLoad;
    action.path = file.name;
    action.localDir = localDir;
    action.openWhenDone = openWhenDone;
    action.file = file;
    return action;
}

// The task key: the decimal text of the task number.
inline QString TaskKey(int id)
{
    return QString::number(id);
}
