/*
 * Tracks the plain listener's connections in one map keyed by the client's port, all guarded by
 * one mutex, so they can be dropped after a set number of answers or an idle time. The request
 * path calls onRequest when a request head arrives and onAnswered after writing. A request found
 * over the answer limit leads to hangUp. A reaper thread, started by configure only when an idle
 * time is set, closes connections idle past it. Since the HTTP library keeps its descriptors, each
 * one is found by scanning /proc/self/fd for a socket with the matching port pair. Closing shuts
 * the socket down rather than releasing the descriptor. The condition variable `changed` wakes
 * both the reaper and waitClosed.
 */
#include "Connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdlib>

namespace rzdev {

namespace {

// The port comes back in host order. Any family other than IPv4 or IPv6 gives -1, which no real
// port equals, so isConnection then fails.
int portOf(const sockaddr_storage& addr)
{
    if (addr.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return -1;
}

// True only for a connected socket whose local and peer ports both match. A descriptor that is not
// a socket, or has no peer, fails getsockname or getpeername and so gives false.
bool isConnection(int fd, int localPort, int peerPort)
{
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0
        && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0
        && portOf(local) == localPort && portOf(peer) == peerPort;
}

// The HTTP library does not hand its sockets out: the descriptor is found by its two ports.
int findSocket(int localPort, int peerPort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries are decimal descriptor numbers: "." and ".." fail the parse because nothing is
        // consumed. The directory's own descriptor is skipped, as it is open only for this scan.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        if (isConnection(int(fd), localPort, peerPort)) {
            found = int(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

Connections::~Connections()
{
    stop();
}

void Connections::configure(int answers, int idle)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Negative values are taken as zero, which turns that switch off.
    afterAnswers = answers > 0 ? answers : 0;
    idleMs = idle > 0 ? idle : 0;
    // Earlier entries are dropped, so answer counts start again from zero under the new setting.
    byPeer.clear();
    // After stop() has joined the reaper, this clears `stopping`, so a new reaper and waitClosed
    // work again.
    if (!reaper.joinable())
        stopping = false;
    // Only an idle time needs the thread. The answer limit is decided on the spot in onRequest.
    if (idleMs > 0 && !reaper.joinable()) {
        reaper = std::thread([this] { reap(); });
    }
    changed.notify_all();
}

bool Connections::active() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return afterAnswers > 0 || idleMs > 0;
}

// Caller holds the mutex. The entry is kept while its descriptor still carries both ports.
// Otherwise the client port is new or was reused by another connection, so the entry is reset with
// zero answers and its descriptor is searched again, staying -1 if none is found.
Connections::Connection& Connections::track(int localPort, int peerPort)
{
    Connection& c = byPeer[peerPort];
    if (c.fd < 0 || c.localPort != localPort || !isConnection(c.fd, localPort, peerPort)) {
        c = Connection();
        c.localPort = localPort;
        c.fd = findSocket(localPort, peerPort);
    }
    return c;
}

void Connections::close(int peerPort, Connection& c)
{
    // Shut down, not closed: the descriptor stays the library's, which closes it when its next
    // read or write fails. No "Connection: close" was ever said.
    if (!c.closed && c.fd >= 0 && isConnection(c.fd, c.localPort, peerPort))
        shutdown(c.fd, SHUT_RDWR);
    // Marked closed even when no descriptor was found, so waitClosed returns and the reaper skips
    // it.
    c.closed = true;
    changed.notify_all();
}

bool Connections::onRequest(int localPort, int peerPort)
{
    std::lock_guard<std::mutex> lock(mutex);
    // With both switches off nothing is tracked and /proc is not scanned.
    if (afterAnswers == 0 && idleMs == 0)
        return false;
    Connection& c = track(localPort, peerPort);
    c.busy = true;
    // Example with afterAnswers 3: requests seeing 0, 1 and 2 answers get false, and the fourth
    // sees 3 and gets true.
    return afterAnswers > 0 && c.answers >= afterAnswers;
}

void Connections::onAnswered(int peerPort)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = byPeer.find(peerPort);
    // Answers to requests that arrived while the switches were off have no entry and are not
    // counted.
    if (it == byPeer.end())
        return;
    ++it->second.answers;
    it->second.busy = false;
    it->second.idleSince = std::chrono::steady_clock::now();
    changed.notify_all();
}

void Connections::hangUp(int localPort, int peerPort)
{
    std::lock_guard<std::mutex> lock(mutex);
    Connection& c = track(localPort, peerPort);
    // The library's close of the descriptor is then abortive, as a server's close with the
    // request unread is: shut down for reading, the socket took no more of a body still being
    // sent, its window went to zero, and the client waited on it instead of seeing the reset.
    if (!c.closed && c.fd >= 0 && isConnection(c.fd, c.localPort, peerPort)) {
        // Linger on with a zero time makes the library's later close send a reset instead of a
        // normal close.
        const linger abortive{1, 0};
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    close(peerPort, c);
}

bool Connections::waitClosed(int peerPort, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Gives false on timeout, and also when stop() is what woke it.
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = byPeer.find(peerPort);
        return stopping || (it != byPeer.end() && it->second.closed);
    }) && !stopping;
}

int Connections::answers(int peerPort) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = byPeer.find(peerPort);
    return it == byPeer.end() ? 0 : it->second.answers;
}

void Connections::reap()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        const auto now = std::chrono::steady_clock::now();
        // With nothing due, the reaper sleeps up to an hour; an answer, a close, configure or stop
        // wakes it sooner.
        auto next = now + std::chrono::hours(1);
        for (auto& [peer, c] : byPeer) {
            // Only a connection with at least one answer that is not in a request can be idle.
            // Example: idleMs 500 and an answer at t make it due at t+500 ms.
            if (c.busy || c.closed || c.answers == 0 || idleMs == 0)
                continue;
            const auto due = c.idleSince + std::chrono::milliseconds(idleMs);
            if (due <= now)
                close(peer, c);
            else if (due < next)
                next = due;
        }
        changed.wait_until(lock, next);
    }
}

void Connections::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        // Zeroing both switches makes later onRequest calls track nothing.
        afterAnswers = 0;
        idleMs = 0;
    }
    changed.notify_all();
    // Joined outside the lock, because the reaper must take the mutex to leave its wait.
    if (reaper.joinable())
        reaper.join();
}

}  // namespace rzdev
