#pragma once
// Every change the client makes to the disk on the service: the request, then the data model,
// which follows only what the service did. Callers get an outcome back and apply it to their
// rows and tree; the notice to show comes as a value, never as a pop-up. No widget here: the
// pane, the views, the folder tree and the move worker share these.
#include "RZRecords.h"
#include "RZResultCodes.h"

#include <QString>
#include <vector>

class CRZDataMgr;
class RZHttpMgr;

namespace RZDiskOps {

// The disk a change works on: the gateway its requests go through and the model that follows
// them. Every change takes one; left out, it is the program's own.
struct Disk {
    RZHttpMgr& http;
    CRZDataMgr& model;
};
Disk ProgramDisk();

// What the user is told of a change. The texts are NoticeText's.
enum class Notice {
    None,
    MoveNameTaken,     // the destination holds an item of that name
    MoveIntoItself,    // a folder into itself or below itself; never sent
    MoveFailed,        // any other failure of a move that reports its failures
    RestoreNameTaken,  // the disk holds an item of a restored entry's name
    ClearFailed,       // the recycle bin was not emptied
    RenameRefused,     // the service refused a rename
};

// The name the root stands for where a request carries the parent's name.
inline constexpr char kRootName[] = "我的Rezmo";

inline constexpr char kMoveNameTakenText[] = "目标文件夹已经有同名文件!";
inline constexpr char kMoveIntoItselfText[] = "不能把文件夹移动到它自己或它的子文件夹中.";
inline constexpr char kMoveFailedText[] = "移动文件夹失败,请稍后重试.";

// Empty for Notice::None.
QString NoticeText(Notice notice);

struct Outcome {
    int code = rzresult::kNoAnswer;  // the request's result; kNoAnswer when none was sent
    Notice notice = Notice::None;
    FileInfo record;  // the item as the model holds it now (as it was when the change failed)
    FileInfo before;  // a move: the item as it was, under its old id and parent
    bool Done() const { return code == rzresult::kOk; }
};

// Outcomes of a change of several items, one per item that the model knew, in order.
struct Batch {
    std::vector<Outcome> items;
    QString lastParent;  // delete: the folder to list again (empty when nothing tells one)
    std::vector<QString> DoneIds() const;
    std::vector<QString> FailedIds() const;
};

// The name a create request carries for the folder pid: the root's name for the root, the
// model's name otherwise, empty when the model does not know it.
QString ParentName(const QString& pid, const Disk& disk = ProgramDisk());

// A new folder in the model's current folder, or below pid, whose name the request carries.
// An answer without the new id is no usable answer: nothing is added.
Outcome CreateFolder(const QString& name, const Disk& disk = ProgramDisk());
Outcome CreateFolderIn(const QString& pid, const QString& parentName, const QString& name,
                       const Disk& disk = ProgramDisk());

// The name as it is sent (the caller has cut and cleaned it).
Outcome Rename(const QString& id, const QString& newName, bool isDir, const Disk& disk = ProgramDisk());

// One item to the recycle bin; record.pid is the parent it left.
Outcome Delete(const FileInfo& item, const Disk& disk = ProgramDisk());
// Each known item in turn; lastParent is the parent of the last folder, or of the last file
// that went.
Batch DeleteItems(const std::vector<QString>& ids, const Disk& disk = ProgramDisk());

// Whether a move's failures other than a taken name are told.
enum class Failures { Quiet, Told };
// Moves item into targetDirId. A folder into itself or below itself is refused before any
// request. On success record is the moved item, under the id the answer gave it.
Outcome Move(const FileInfo& item, const QString& targetDirId, Failures failures = Failures::Quiet,
             const Disk& disk = ProgramDisk());
// The same for the item as the model holds it now: a rename made while the move waited is
// not sent back with it. An item gone meanwhile fails with MoveFailed.
Outcome MoveCurrent(const QString& id, const QString& targetDirId, const Disk& disk = ProgramDisk());

// Recycle-bin entries back into the folders they were deleted from.
Batch Restore(const std::vector<QString>& ids, const Disk& disk = ProgramDisk());
// Recycle-bin entries away for good.
Batch Purge(const std::vector<QString>& ids, const Disk& disk = ProgramDisk());
// The whole recycle bin. Its list in the model stays: the next showing fetches it anew.
Outcome EmptyBin(const Disk& disk = ProgramDisk());

// A change in two halves, for a window that waits on its requests off the GUI thread: Send
// makes the request and changes nothing in the model (it may read it, under its locks), so it
// may run on any thread; Apply then brings the model in step with what the service did, on the
// thread the views read it from. The calls above are both halves in a row.
Outcome SendCreateFolder(const QString& pid, const QString& parentName, const QString& name,
                         const Disk& disk = ProgramDisk());
void ApplyCreateFolder(const Outcome& created, const Disk& disk = ProgramDisk());
Outcome SendRename(const QString& id, const QString& newName, bool isDir, const Disk& disk = ProgramDisk());
void ApplyRename(const Outcome& renamed, const Disk& disk = ProgramDisk());
Outcome SendDelete(const FileInfo& item, const Disk& disk = ProgramDisk());
// record.pid becomes the parent the item left, as it is now.
void ApplyDelete(Outcome& deleted, const Disk& disk = ProgramDisk());
// The records of ids that the model knows, in order: what DeleteItems sends for.
std::vector<FileInfo> KnownRecords(const std::vector<QString>& ids, const Disk& disk = ProgramDisk());
Batch SendDeleteItems(const std::vector<FileInfo>& items, const Disk& disk = ProgramDisk());
// Applies each outcome in order and finds lastParent.
void ApplyDeleteItems(Batch& batch, const Disk& disk = ProgramDisk());
Outcome SendMove(const FileInfo& item, const QString& targetDirId, Failures failures = Failures::Quiet,
                 const Disk& disk = ProgramDisk());
void ApplyMove(const Outcome& moved, const Disk& disk = ProgramDisk());

// The same changes in three steps, for a window that waits on the requests off the GUI thread
// while the bin and hot-file lists stay the GUI thread's: take what the model knows of the
// chosen ids (GUI thread), send (any thread: the requests and nothing else), then have the
// model follow what the service did (GUI thread).
struct BinEntry {
    RacycleFileInfo entry;
    QString id;  // the id it was chosen by
};
std::vector<BinEntry> BinEntries(const std::vector<QString>& ids, const Disk& disk = ProgramDisk());
Batch SendRestore(const std::vector<BinEntry>& entries, const Disk& disk = ProgramDisk());
Batch SendPurge(const std::vector<BinEntry>& entries, const Disk& disk = ProgramDisk());
void ApplyRestore(const Batch& done, const Disk& disk = ProgramDisk());
void ApplyPurge(const Batch& done, const Disk& disk = ProgramDisk());

// A public hot file into the root folder. The copy enters the model only when the service
// named its new id.
Outcome SaveHotFile(const QString& hotId, const Disk& disk = ProgramDisk());
// The same in three steps, as above. The hot file as the model holds it (GUI thread).
struct HotCopy {
    HotFileInfo hot;
    QString id;  // the hot file's id
};
HotCopy HotFileToSave(const QString& hotId, const Disk& disk = ProgramDisk());
Outcome SendSaveHotFile(const HotCopy& copy, const Disk& disk = ProgramDisk());
// Adds the copy to the root when the service named its id.
void ApplySaveHotFile(const Outcome& saved, const Disk& disk = ProgramDisk());
// A save's result: 0, and 4 for a file the disk holds already, count as saved.
bool IsSaved(int code);

}  // namespace RZDiskOps
