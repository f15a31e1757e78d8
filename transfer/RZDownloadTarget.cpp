#include "RZDownloadTarget.h"

#include "RZSha1.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RZDownloadTarget {

namespace {

constexpr qint64 kHashChunk = 1024 * 1024;
// A file changed this shortly before it was read may change again within the same tick of the
// file system's clock (coarse, 2 s on FAT) without its time moving: its size and time prove
// nothing then, and the file is read again later.
constexpr qint64 kSettledMs = 2000;

std::mutex readHookLock;
ReadHook readHook;

ReadHook CurrentReadHook()
{
    std::lock_guard<std::mutex> lock(readHookLock);
    return readHook;
}

qint64 ModifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The inode's change time: any write, chmod or rename moves it, and unlike the modification
// time no one can set it back. 0 when the file cannot be looked at.
qint64 ChangedNs(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

QString Extension(const QString& name)
{
    // The type database knows compound suffixes; it gives them in its own case.
    const QString known = QMimeDatabase().suffixForFileName(name);
    if (!known.isEmpty() && name.size() > known.size() + 1 && name.endsWith(QLatin1Char('.') + known, Qt::CaseInsensitive))
        return name.right(known.size());
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1);
}

enum class Rename { Done, Taken, Failed };

Rename RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return Rename::Done;
    if (errno == EEXIST)
        return Rename::Taken;
    if (errno != EINVAL && errno != ENOSYS)
        return Rename::Failed;
    // A file system without the exclusive rename: a hard link is just as exclusive.
    if (link(src.constData(), dst.constData()) != 0)
        return errno == EEXIST ? Rename::Taken : Rename::Failed;
    unlink(src.constData());
    return Rename::Done;
}

}  // namespace

QString CopyName(const QString& name, int n)
{
    const QString ext = Extension(name);
    const QString number = QStringLiteral(" (%1)").arg(n);
    if (ext.isEmpty())
        return name + number;
    return name.left(name.size() - ext.size() - 1) + number + QLatin1Char('.') + ext;
}

Same Compare(const QString& path, const _FileInfo& remote, const std::function<bool()>& stopped, RZLocalMatch* found)
{
    bool known = false;
    const qint64 length = remote.length.toLongLong(&known);
    const QFileInfo info(path);
    if (!known || remote.sha1.isEmpty() || !info.isFile() || info.size() != length)
        return Same::No;
    // Taken before the reading: a change made meanwhile shows as a later time.
    const qint64 modified = ModifiedMs(info);
    const qint64 changed = ChangedNs(path);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Same::No;
    const ReadHook hook = CurrentReadHook();
    RZSha1 hash;
    QByteArray chunk;
    while (!file.atEnd()) {
        if (stopped && stopped())
            return Same::Stopped;
        if (hook)
            hook(path, stopped);
        chunk = file.read(kHashChunk);
        if (chunk.isEmpty())
            return Same::No;
        hash.Add(chunk.constData(), size_t(chunk.size()));
    }
    if (hash.Hex() != remote.sha1.toLower())
        return Same::No;
    if (found && modified <= started - kSettledMs && changed != 0)
        *found = RZLocalMatch{remote.sha1.toLower(), length, modified, changed};
    return Same::Yes;
}

bool StillIdentical(const QString& path, const _FileInfo& remote, const RZLocalMatch& match)
{
    if (match.sha1.isEmpty() || match.sha1 != remote.sha1.toLower())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() == match.size && ModifiedMs(info) == match.modified &&
           ChangedNs(path) == match.changed;
}

void SetReadHook(ReadHook hook)
{
    std::lock_guard<std::mutex> lock(readHookLock);
    readHook = std::move(hook);
}

bool Replace(const QString& tempPath, const QString& target)
{
    // rename(2) replaces the target in one step: there is no moment without a file, and a
    // failure leaves the earlier file untouched.
    return std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) == 0;
}

QString KeepBeside(const QString& tempPath, const QString& dir, const QString& name)
{
    for (int n = 0; n <= kMaxCopyNumber; ++n) {
        const QString path = dir + QLatin1Char('/') + (n == 0 ? name : CopyName(name, n));
        switch (RenameNoReplace(tempPath, path)) {
        case Rename::Done: return path;
        case Rename::Taken: continue;
        case Rename::Failed: return QString();
        }
    }
    return QString();
}

}  // namespace RZDownloadTarget
