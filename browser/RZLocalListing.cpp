/*
 * Opens the folder as a descriptor and reads it with readdir. Each entry not already marked as a
 * folder is checked for type, size and readability through fstatat and faccessat, relative to that
 * descriptor. The entries are then sorted.
 */
#include "RZLocalListing.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsListed(const char* name)
{
    return name[0] != '.';  // ".", ".." and hidden entries
}

}  // namespace

std::vector<RZLocalEntry> ListLocalFolder(const QString& path)
{
    std::vector<RZLocalEntry> entries;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (const dirent* item = ::readdir(dir)) {
        if (!IsListed(item->d_name))
            continue;
        // The listing's own type spares a folder its stat; links and system entries go.
        const unsigned char type = item->d_type;
        // DT_UNKNOWN, which some file systems report for every entry, falls through to the stat
        // below.
        if (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN)
            continue;
        bool isDir = type == DT_DIR;
        qint64 size = 0;
        if (!isDir) {
            struct stat info;
            // With AT_SYMLINK_NOFOLLOW a link is stat'ed as the link itself, so the S_ISREG check
            // drops it.
            if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            isDir = S_ISDIR(info.st_mode);
            if (!isDir && !S_ISREG(info.st_mode))
                continue;
            // AT_EACCESS tests read access using the effective ids.
            if (!isDir && ::faccessat(fd, item->d_name, R_OK, AT_EACCESS) != 0)
                continue;
            size = isDir ? 0 : qint64(info.st_size);
        }
        entries.push_back({QFile::decodeName(item->d_name), size, isDir});
    }
    ::closedir(dir);  // closes fd too
    // QString's < compares UTF-16 code units, so "Zeta" sorts before "alpha".
    std::sort(entries.begin(), entries.end(), [](const RZLocalEntry& a, const RZLocalEntry& b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        return a.name < b.name;
    });
    return entries;
}
