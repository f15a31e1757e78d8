// Moves of records after the service moved an item: shared by the file pane's own moves and
// the folder move worker, so both leave the model in the same shape.
#include "CRZDataMgr.h"

#include <QSet>
#include <deque>
#include <set>

bool CRZDataMgr::IsFolderInside(const QString& dirId, const QString& ancestorId)
{
    // Up the parent ids; a loop in the data ends the walk.
    QSet<QString> seen;
    for (QString cur = dirId; cur != QLatin1String(kRootDirId) && !seen.contains(cur);) {
        if (cur == ancestorId)
            return true;
        seen.insert(cur);
        _FileInfo record;
        if (!GetFileInfo(cur, record))
            break;
        cur = record.pid;
    }
    return false;
}

void CRZDataMgr::GetSubtreeRecords(const QString& dirId, std::vector<_FileInfo>& out)
{
    std::set<QString> seen{dirId};
    std::deque<QString> pending{dirId};
    while (!pending.empty()) {
        std::vector<QString> children;
        GetDirFiles(pending.front(), children);
        pending.pop_front();
        for (const QString& id : children) {
            _FileInfo record;
            if (!seen.insert(id).second || !GetFileInfo(id, record))
                continue;
            out.push_back(record);
            if (record.isDir)
                pending.push_back(id);
        }
    }
}

void CRZDataMgr::MoveRecord(const _FileInfo& old, const _FileInfo& moved)
{
    if (moved.id == old.id) {
        if (old.isDir) {
            MoveFileInfo(old.id, old.pid, moved.pid, moved);
        } else {
            EraseFileInfo(old.id, old.pid);
            AddFileInfoOnce(moved.id, moved.pid, moved);
        }
        return;
    }
    // A new id: the item leaves under the old one and comes back under the new one, with
    // everything below it; its direct children now name the new id as their parent.
    std::vector<_FileInfo> below;
    if (old.isDir)
        GetSubtreeRecords(old.id, below);
    EraseFileInfo(old.id, old.pid);
    AddFileInfoOnce(moved.id, moved.pid, moved);
    for (_FileInfo& record : below) {
        if (record.pid == old.id)
            record.pid = moved.id;
        AddFileInfoOnce(record.id, record.pid, record);
    }
}
