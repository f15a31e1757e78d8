/*
 * Carries out the client's changes to the disk. Each change sends its request through the gateway
 * and records the result code and any notice in an Outcome. Only then does the model change, and
 * only for outcomes that count as done or saved. The combined calls run Send and then Apply in a
 * row; the split halves let a caller send off the GUI thread and apply on it. Batches keep one
 * outcome per item, in the order given, and refusals decided here never reach the gateway.
 */
#include "RZDiskOps.h"

#include "CRZDataMgr.h"
#include "RZHttpMgr.h"

#include <QDateTime>

namespace RZDiskOps {

namespace {

const char kRestoreNameTakenText[] = "文件还原失败,Rezmo中已存在相同文件名文件.";
const char kClearFailedText[] = "清空回收站失败,请稍后重试.";
const char kRenameRefusedText[] = "相同文件名或者名称不合法";

// The record a recycle-bin entry has in the disk again: a folder exactly when it has no size.
FileInfo RestoredRecord(const RacycleFileInfo& entry)
{
    FileInfo record;
    record.id = entry.id;
    record.pid = entry.dirId;
    record.name = entry.name;
    record.length = entry.size;
    record.ltime = entry.ctime;
    // A bin entry without a size string is taken for a folder: size "" gives isDir true, and any
    // non-empty size gives a file.
    record.isDir = entry.size.isEmpty();
    return record;
}

Outcome Refused(const FileInfo& item, Notice notice)
{
    // code stays kNoAnswer, so Done is false and no Apply call touches the model; before equals
    // record, the item as it stood.
    Outcome out;
    out.record = item;
    out.before = item;
    out.notice = notice;
    return out;
}

}  // namespace

Disk ProgramDisk() { return Disk{*RZHttpMgr::InitInstance(), *CRZDataMgr::InitInstance()}; }

QString NoticeText(Notice notice)
{
    switch (notice) {
    case Notice::None: break;
    case Notice::MoveNameTaken: return QString::fromUtf8(kMoveNameTakenText);
    case Notice::MoveIntoItself: return QString::fromUtf8(kMoveIntoItselfText);
    case Notice::MoveFailed: return QString::fromUtf8(kMoveFailedText);
    case Notice::RestoreNameTaken: return QString::fromUtf8(kRestoreNameTakenText);
    case Notice::ClearFailed: return QString::fromUtf8(kClearFailedText);
    case Notice::RenameRefused: return QString::fromUtf8(kRenameRefusedText);
    }
    // Notice::None breaks out to here and gives an empty string.
    return QString();
}

std::vector<QString> Batch::DoneIds() const
{
    std::vector<QString> ids;
    for (const Outcome& item : items) {
        if (item.Done())
            ids.push_back(item.record.id);
    }
    return ids;
}

std::vector<QString> Batch::FailedIds() const
{
    std::vector<QString> ids;
    for (const Outcome& item : items) {
        // Refusals are never sent and count as failed too: their code is kNoAnswer.
        if (!item.Done())
            ids.push_back(item.record.id);
    }
    return ids;
}

QString ParentName(const QString& pid, const Disk& disk)
{
    // The root gets its fixed display name, not a model lookup.
    if (pid == QLatin1String(kRootDirId))
        return QString::fromUtf8(kRootName);
    FileInfo parent;
    if (!pid.isEmpty() && disk.model.GetFileInfo(pid, parent))
        return parent.name;
    // An empty or unknown pid gives an empty name, which the create request then carries.
    return QString();
}

Outcome CreateFolder(const QString& name, const Disk& disk)
{
    // The parent is whatever folder the model holds as current at the time of the call.
    const QString pid = disk.model.GetCurrentDirID();
    return CreateFolderIn(pid, ParentName(pid, disk), name, disk);
}

Outcome CreateFolderIn(const QString& pid, const QString& parentName, const QString& name, const Disk& disk)
{
    Outcome out = SendCreateFolder(pid, parentName, name, disk);
    ApplyCreateFolder(out, disk);
    return out;
}

Outcome SendCreateFolder(const QString& pid, const QString& parentName, const QString& name, const Disk& disk)
{
    Outcome out;
    out.record.name = name;
    out.record.pid = pid;
    out.record.isDir = true;
    QString newId;
    out.code = disk.http.CreateDir(name, parentName, pid, newId);
    if (!out.Done())
        return out;
    // An accepted answer that names no id is turned into kNoAnswer, so Done is false and
    // ApplyCreateFolder adds nothing.
    if (newId.isEmpty()) {
        out.code = rzresult::kNoAnswer;
        return out;
    }
    out.record.id = newId;
    // The time is the client's clock in seconds since the epoch, as text.
    out.record.ltime = QString::number(QDateTime::currentSecsSinceEpoch());
    return out;
}

void ApplyCreateFolder(const Outcome& created, const Disk& disk)
{
    if (created.Done())
        disk.model.AddFileInfoOnce(created.record.id, created.record.pid, created.record);
}

Outcome Rename(const QString& id, const QString& newName, bool isDir, const Disk& disk)
{
    Outcome out = SendRename(id, newName, isDir, disk);
    ApplyRename(out, disk);
    return out;
}

Outcome SendRename(const QString& id, const QString& newName, bool isDir, const Disk& disk)
{
    Outcome out;
    out.record.id = id;
    out.record.name = newName;
    out.record.isDir = isDir;
    RZHttpMgr* http = &disk.http;
    out.code = isDir ? http->ReNameDir(id, newName) : http->ReNameFile(id, newName);
    // Any code but kOk, whatever its cause, is told as RenameRefused.
    if (!out.Done())
        out.notice = Notice::RenameRefused;
    return out;
}

void ApplyRename(const Outcome& renamed, const Disk& disk)
{
    if (renamed.Done())
        disk.model.ReNameFile(renamed.record.id, renamed.record.name);
}

Outcome Delete(const FileInfo& item, const Disk& disk)
{
    Outcome out = SendDelete(item, disk);
    ApplyDelete(out, disk);
    return out;
}

Outcome SendDelete(const FileInfo& item, const Disk& disk)
{
    Outcome out;
    out.record = item;
    RZHttpMgr* http = &disk.http;
    // Folders and files go through different gateway calls; the record keeps the item as given.
    out.code = item.isDir ? http->DeleteDir(item.id) : http->DeleteFileFromServer(item.id);
    return out;
}

void ApplyDelete(Outcome& deleted, const Disk& disk)
{
    if (!deleted.Done())
        return;
    // The parent it has now: a move worker may have moved it while the request ran.
    CRZDataMgr* model = &disk.model;
    FileInfo current;
    // When the model no longer holds the id, pid stays the item's pid as it was sent.
    if (model->GetFileInfo(deleted.record.id, current))
        deleted.record.pid = current.pid;
    model->EraseFileInfo(deleted.record.id, deleted.record.pid);
}

std::vector<FileInfo> KnownRecords(const std::vector<QString>& ids, const Disk& disk)
{
    std::vector<FileInfo> records;
    for (const QString& id : ids) {
        FileInfo record;
        if (disk.model.GetFileInfo(id, record))
            records.push_back(std::move(record));  // nothing known of it: no request on a guess
    }
    return records;
}

Batch SendDeleteItems(const std::vector<FileInfo>& items, const Disk& disk)
{
    Batch batch;
    for (const FileInfo& item : items)
        batch.items.push_back(SendDelete(item, disk));
    return batch;
}

void ApplyDeleteItems(Batch& batch, const Disk& disk)
{
    for (Outcome& out : batch.items) {
        ApplyDelete(out, disk);
        // A folder sets lastParent whether or not it went, a file only when it went, and the last
        // such item wins. Example: a file of P1 deleted, then a folder of P3 refused, gives P3.
        if (out.record.isDir || out.Done())
            batch.lastParent = out.record.pid;
    }
}

Batch DeleteItems(const std::vector<QString>& ids, const Disk& disk)
{
    // Ids the model does not know are dropped before sending, so the batch can be shorter than
    // ids.
    Batch batch = SendDeleteItems(KnownRecords(ids, disk), disk);
    ApplyDeleteItems(batch, disk);
    return batch;
}

Outcome Move(const FileInfo& item, const QString& targetDirId, Failures failures, const Disk& disk)
{
    Outcome out = SendMove(item, targetDirId, failures, disk);
    ApplyMove(out, disk);
    return out;
}

Outcome SendMove(const FileInfo& item, const QString& targetDirId, Failures failures, const Disk& disk)
{
    // The service would cut the folder off the disk: refused here, before any request.
    if (item.isDir && disk.model.IsFolderInside(targetDirId, item.id))
        return Refused(item, Notice::MoveIntoItself);

    RZHttpMgr* http = &disk.http;
    Outcome out;
    out.before = item;
    out.record = item;
    // The request gets a local copy of the id, which is read back afterwards: a non-empty value
    // there becomes the moved record's id.
    QString id = item.id;
    out.code = item.isDir ? http->MoveDir(id, item.name, targetDirId) : http->MoveServerFile(id, item.name, targetDirId);
    if (!out.Done()) {
        // A taken name is told even under Failures::Quiet; other failures are told only under
        // Told.
        if (out.code == rzresult::kNameTaken)
            out.notice = Notice::MoveNameTaken;
        else if (failures == Failures::Told)
            out.notice = Notice::MoveFailed;
        return out;
    }
    if (!id.isEmpty())
        out.record.id = id;
    out.record.pid = targetDirId;
    return out;
}

void ApplyMove(const Outcome& moved, const Disk& disk)
{
    if (moved.Done())
        disk.model.MoveRecord(moved.before, moved.record);
}

Outcome MoveCurrent(const QString& id, const QString& targetDirId, const Disk& disk)
{
    FileInfo current;
    if (!disk.model.GetFileInfo(id, current)) {
        // The asked id is kept so that FailedIds lists it.
        current.id = id;
        return Refused(current, Notice::MoveFailed);  // gone meanwhile: nothing left to move
    }
    return Move(current, targetDirId, Failures::Told, disk);
}

std::vector<BinEntry> BinEntries(const std::vector<QString>& ids, const Disk& disk)
{
    std::vector<BinEntry> entries;
    for (const QString& id : ids) {
        BinEntry known;
        // Ids the model's bin list does not know are skipped, so nothing is sent for them.
        if (!disk.model.GetRacycleFileInfo(id, known.entry))
            continue;
        known.id = id;
        entries.push_back(std::move(known));
    }
    return entries;
}

namespace {
// One request per bin entry, in their order; send makes it and tells its code.
template <typename Send>
Batch SendForEachEntry(const std::vector<BinEntry>& entries, Send send)
{
    Batch batch;
    for (const BinEntry& known : entries) {
        Outcome out;
        out.record = RestoredRecord(known.entry);
        // The chosen id replaces whatever id the entry record carries; the Apply steps remove that
        // id from the bin list.
        out.record.id = known.id;
        out.code = send(known, out.record.isDir);
        batch.items.push_back(std::move(out));
    }
    return batch;
}
}  // namespace

Batch SendRestore(const std::vector<BinEntry>& entries, const Disk& disk)
{
    Batch batch = SendForEachEntry(entries, [&](const BinEntry& known, bool isDir) {
        return isDir ? disk.http.ReStoreRacycleDir(known.id) : disk.http.ReStoreRacycleFile(known.id);
    });
    for (Outcome& out : batch.items) {
        // kAlreadyInDisk is not kOk, so such an entry also stays in the bin list.
        if (out.code == rzresult::kAlreadyInDisk)
            out.notice = Notice::RestoreNameTaken;
    }
    return batch;
}

Batch SendPurge(const std::vector<BinEntry>& entries, const Disk& disk)
{
    return SendForEachEntry(entries, [&](const BinEntry& known, bool isDir) {
        // Purge requests carry the entry record's own id, while restore requests carry the chosen
        // id.
        return isDir ? disk.http.DeleteRecycleDir(known.entry.id) : disk.http.DeleteRecycleFile(known.entry.id);
    });
}

void ApplyRestore(const Batch& done, const Disk& disk)
{
    for (const Outcome& out : done.items) {
        if (!out.Done())
            continue;
        // The restored record goes back under its entry's dirId and then leaves the bin list;
        // failed outcomes change neither.
        disk.model.AddFileInfoOnce(out.record.id, out.record.pid, out.record);
        disk.model.DelRacyleFileInfo(out.record.id);
    }
}

void ApplyPurge(const Batch& done, const Disk& disk)
{
    for (const Outcome& out : done.items)
        if (out.Done())
            disk.model.DelRacyleFileInfo(out.record.id);
}

Batch Restore(const std::vector<QString>& ids, const Disk& disk)
{
    Batch batch = SendRestore(BinEntries(ids, disk), disk);
    ApplyRestore(batch, disk);
    return batch;
}

Batch Purge(const std::vector<QString>& ids, const Disk& disk)
{
    Batch batch = SendPurge(BinEntries(ids, disk), disk);
    ApplyPurge(batch, disk);
    return batch;
}

Outcome EmptyBin(const Disk& disk)
{
    Outcome out;
    out.code = disk.http.ClearRecycleAll();
    if (!out.Done())
        out.notice = Notice::ClearFailed;  // nothing was emptied
    return out;
}

// kAlreadyInDisk counts as saved, so a copy the disk already holds is still added to the model
// when its id comes back.
bool IsSaved(int code) { return code == rzresult::kOk || code == rzresult::kAlreadyInDisk; }

HotCopy HotFileToSave(const QString& hotId, const Disk& disk)
{
    HotCopy copy;
    copy.id = hotId;
    disk.model.GetHotFileInfo(hotId, copy.hot);
    return copy;
}

Outcome SendSaveHotFile(const HotCopy& copy, const Disk& disk)
{
    Outcome out;
    out.record.isDir = false;
    // The copy always goes into the root folder, named, sized and timed as the hot file.
    out.record.pid = QString::fromUtf8(kRootDirId);
    out.record.name = copy.hot.name;
    out.record.length = copy.hot.size;
    out.record.ltime = copy.hot.ctime;

    // fid starts as the hot file's id and name starts empty; both are read back after the request,
    // and a non-empty name replaces the hot file's.
    QString fid = copy.id;
    QString name;
    out.code = disk.http.SaveHotFileToMyRezmo(fid, name);
    // An answer without the copy's id leaves nothing to add: a record under an empty id would
    // stand for no file of the disk.
    if (IsSaved(out.code) && !fid.isEmpty()) {
        out.record.id = fid;
        if (!name.isEmpty())
            out.record.name = name;
    }
    return out;
}

void ApplySaveHotFile(const Outcome& saved, const Disk& disk)
{
    // The same test as SendSaveHotFile, so an outcome without an id adds nothing even when it
    // counts as saved.
    if (IsSaved(saved.code) && !saved.record.id.isEmpty())
        disk.model.AddFileInfoOnce(saved.record.id, saved.record.pid, saved.record);
}

Outcome SaveHotFile(const QString& hotId, const Disk& disk)
{
    Outcome out = SendSaveHotFile(HotFileToSave(hotId, disk), disk);
    ApplySaveHotFile(out, disk);
    return out;
}

}  // namespace RZDiskOps
