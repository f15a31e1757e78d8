/*
 * Starts Xvfb as a child process, learns its display number through a pipe passed as -displayfd,
 * and then points this process's DISPLAY and Qt platform at that server. Stop, which the
 * destructor also runs, ends the server and reaps it.
 */
#include "XvfbServer.h"

#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Bounds the wait for each byte of the number, not the whole read.
const int kStartMs = 10000;

// Reads the display number that -displayfd writes, up to its newline.
QByteArray ReadDisplayNumber(int fd)
{
    QByteArray number;
    pollfd waiting{fd, POLLIN, 0};
    // Stops at the newline, at end of file, on a read error, or when kStartMs passes with no byte.
    while (poll(&waiting, 1, kStartMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    return number;
}
}  // namespace

bool XvfbServer::Start()
{
    const std::string xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toStdString();
    int fds[2];
    if (xvfb.empty() || pipe(fds) != 0)
        return false;
    const std::string fdText = std::to_string(fds[1]);
    pid = fork();
    if (pid == 0) {
        // The write end stays open through exec, so Xvfb can write its number to it.
        close(fds[0]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's copy lets the read see end of file if Xvfb exits before writing.
    close(fds[1]);
    const QByteArray number = pid > 0 ? ReadDisplayNumber(fds[0]) : QByteArray();
    close(fds[0]);
    if (number.isEmpty()) {
        Stop();
        return false;
    }
    display = ":" + number;
    setenv("DISPLAY", display.constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

XvfbServer::~XvfbServer()
{
    Stop();
}

void XvfbServer::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
