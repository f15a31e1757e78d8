#pragma once
// One local folder's entries as an upload walk takes them: folders first, then files, each group
// in name order (code unit by code unit). Symbolic links, hidden entries (a leading ".") and
// system entries (pipes, sockets, devices) are left out; files that cannot be read are too.
// Read with one directory handle and calls relative to it, so an entry costs no path look-up
// from the top of the file system and no QFileInfo.
#include <QString>
#include <vector>

struct RZLocalEntry {
    QString name;
    qint64 size = 0;  // files only
    bool isDir = false;
};

// Empty when the folder cannot be read.
std::vector<RZLocalEntry> ListLocalFolder(const QString& path);
