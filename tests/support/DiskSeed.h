#pragma once
// Records built in one call, a disk model seeded with them, and the rows a model shows.
#include "CRZDataMgr.h"
#include "RZRecords.h"
#include "rztest.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <vector>

namespace rztest {

inline FileInfo Folder(const QString& id, const QString& pid, const QString& name)
{
    FileInfo info;
    info.id = id;
    info.pid = pid;
    info.name = name;
    info.isDir = true;
    info.ltime = "1700000000";
    return info;
}

inline FileInfo File(const QString& id, const QString& pid, const QString& name, const QString& length = "1024",
                     const QString& ltime = "1700000000")
{
    FileInfo info;
    info.id = id;
    info.pid = pid;
    info.name = name;
    info.length = length;
    info.ltime = ltime;
    info.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    return info;
}

// Replaces the model's disk with these records, added in order (the server's order).
inline void SeedDisk(const std::vector<FileInfo>& records)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->ClearAllMapData();
    model->CleadDirIDStack();
    model->SetCurrentDirID("0");
    for (const FileInfo& record : records)
        model->AddFileInfo(record.id, record.pid, record);
}

// The disk from the service into the model, as the test's own load (not the client's): the
// model's answer, 1 when it loaded.
inline int LoadServerDisk()
{
    OwnRequests own;
    return CRZDataMgr::InitInstance()->LoadServerFileMap();
}

// Column-0 texts of a model, top to bottom.
inline QStringList Names(const QAbstractItemModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

inline int RowOf(const QAbstractItemModel* model, const QString& name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

}  // namespace rztest
