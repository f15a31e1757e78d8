#pragma once
// Where a finished download goes when its name is already taken in the target folder. An
// identical local file stays as it is; a differing one is replaced only when the user chose to;
// otherwise the download is kept beside it under the next free copy name, as desktop file
// managers name copies.
#include "RZRecords.h"
#include "RZTaskRecords.h"

#include <QString>
#include <functional>

namespace RZDownloadTarget {

// Copy numbers tried before a download that cannot be kept beside its name fails.
constexpr int kMaxCopyNumber = 9999;

// The n-th copy's name: "name (n).ext". The extension is the one the desktop's type database
// knows ("archive (1).tar.gz"), else the part after the last dot; a name whose only dot leads
// (".bashrc") or that has none gets the number at its end.
QString CopyName(const QString& name, int n);

enum class Same { Yes, No, Stopped };
// Whether the local file at path is the remote file: a plain file of the record's length whose
// sha1 is the record's. The content is read only after the length matched, in chunks;
// `stopped`, asked between chunks, ends the reading early with Stopped. On Yes, `found` (when
// given) holds the file's size, modification and change times from before the reading, unless the file
// changed too shortly before for them to prove anything later (then it stays empty).
Same Compare(const QString& path, const _FileInfo& remote, const std::function<bool()>& stopped,
             RZLocalMatch* found = nullptr);

// Whether a match found earlier still proves the file at path to be the remote file without
// reading it: the match is of the record's sha1, and the file's size, modification time and
// change time are those it had then (a file rewritten with its time set back has a new change
// time; a chmod or a rename costs one more read).
bool StillIdentical(const QString& path, const _FileInfo& remote, const RZLocalMatch& match);

// Test seam: called on the reading thread before each chunk Compare reads, with the file's path
// and the reading's stop question (a slow read can be made to end on a stop).
using ReadHook = std::function<void(const QString& path, const std::function<bool()>& stopped)>;
void SetReadHook(ReadHook hook);

// The finished temporary file renamed over target in one step; false leaves target as it was.
bool Replace(const QString& tempPath, const QString& target);

// The finished temporary file renamed to dir/name when nothing is there, else to the first free
// copy name. Each rename fails rather than replace what is there, so a file that appears
// meanwhile is never overwritten. Returns the path written, empty when none could be.
QString KeepBeside(const QString& tempPath, const QString& dir, const QString& name);

}  // namespace RZDownloadTarget
