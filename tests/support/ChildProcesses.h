#pragma once
// The test process's living children. As a child subreaper, daemons that detach from anything
// the test started (a bus autolaunched for it, a keyring the bus activated) become its children.
#include <QDir>
#include <QFile>
#include <csignal>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rztest {

inline bool BecomeSubreaper() { return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

inline std::set<pid_t> Children()
{
    std::set<pid_t> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] != "Z" && pid_t(rest[1].toLong()) == getpid())
            children.insert(pid);
    }
    return children;
}

// Ends the children that are not in `before`: whatever a faulty run left goes with the test.
inline void EndChildrenSince(const std::set<pid_t>& before)
{
    for (pid_t pid : Children())
        if (!before.count(pid) && ::kill(pid, SIGKILL) == 0)
            ::waitpid(pid, nullptr, 0);
}

}  // namespace rztest
