#pragma once
// A file's permission bits in octal, as `ls -l` counts them: "700", "644"; "missing" when there
// is no such file.
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace rztest {

inline QString Mode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 07777, 8);
}

}  // namespace rztest
