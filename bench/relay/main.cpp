// rz-bench-relay TARGET_PORT DELAY_MS
// Listens on a free loopback port (printed as "port: N", then "ready") and relays every
// connection to 127.0.0.1:TARGET_PORT, holding each chunk DELAY_MS milliseconds in either
// direction before passing it on, so a request costs one round trip of 2 x DELAY_MS more.
// A half-close travels with the same delay. Runs until killed. Plain sockets and ppoll; the
// connects to the service do not block either, so one slow connect holds up no other link.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReadBytes = 64 * 1024;
constexpr int kIdlePollMs = 1000;

struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the sender half-closed
    size_t sent = 0;
};

// Bytes from one socket to the other, each chunk released at its due time.
struct Direction {
    int from = -1, to = -1;
    std::deque<Chunk> queue;
    bool readDone = false;   // the sender closed or failed
    bool closedOn = false;   // the half-close was passed on
    bool Ready(Clock::time_point now) const { return !queue.empty() && queue.front().due <= now; }
};

struct Link {
    Direction up, down;  // client to service, service to client
    bool connecting = false;  // to the service, not yet through
    bool broken = false;
    bool Done() const { return broken || (up.closedOn && down.closedOn); }
};

void Tune(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int Listen(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 128) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Starts a connect to the service; `connecting` tells whether it is still under way.
int ConnectTarget(int port, bool& connecting)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    Tune(fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    connecting = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        connecting = true;
    }
    return fd;
}

bool Connected(int fd)
{
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

void ReadInto(Direction& d, Link& link, Clock::duration delay)
{
    char buffer[kReadBytes];
    const ssize_t n = read(d.from, buffer, sizeof buffer);
    if (n > 0) {
        d.queue.push_back({Clock::now() + delay, std::string(buffer, size_t(n))});
    } else if (n == 0) {
        d.readDone = true;
        d.queue.push_back({Clock::now() + delay, std::string()});
    } else if (errno != EAGAIN && errno != EINTR) {
        link.broken = true;
    }
}

void WriteOut(Direction& d, Link& link, Clock::time_point now)
{
    while (d.Ready(now)) {
        Chunk& c = d.queue.front();
        if (c.bytes.empty()) {
            shutdown(d.to, SHUT_WR);
            d.closedOn = true;
            d.queue.pop_front();
            continue;
        }
        const ssize_t n = write(d.to, c.bytes.data() + c.sent, c.bytes.size() - c.sent);
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR)
                link.broken = true;
            return;
        }
        c.sent += size_t(n);
        if (c.sent < c.bytes.size())
            return;
        d.queue.pop_front();
    }
}

short Events(const Direction& in, const Direction& out, Clock::time_point now)
{
    short events = 0;
    if (!in.readDone)
        events |= POLLIN;
    if (out.Ready(now))
        events |= POLLOUT;
    return events;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rz-bench-relay TARGET_PORT DELAY_MS\n");
        return 2;
    }
    const int target = std::atoi(argv[1]);
    const auto delay = std::chrono::milliseconds(std::atoi(argv[2]));
    std::signal(SIGPIPE, SIG_IGN);
    int port = 0;
    const int listener = Listen(port);
    if (listener < 0) {
        std::perror("rz-bench-relay: listen");
        return 1;
    }
    std::printf("port: %d\nready\n", port);
    std::fflush(stdout);

    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<Link*> owners;
    for (;;) {
        const Clock::time_point now = Clock::now();
        fds.assign(1, pollfd{listener, POLLIN, 0});
        owners.assign(1, nullptr);
        Clock::time_point next = now + std::chrono::milliseconds(kIdlePollMs);
        for (Link& link : links) {
            // A socket with nothing to wait for is left out: a closed one would wake poll at once.
            const short upEvents = Events(link.up, link.down, now), downEvents = Events(link.down, link.up, now);
            fds.push_back({upEvents ? link.up.from : -1, upEvents, 0});
            if (link.connecting)
                fds.push_back({link.down.from, POLLOUT, 0});
            else
                fds.push_back({downEvents && link.down.from >= 0 ? link.down.from : -1, downEvents, 0});
            owners.push_back(&link);
            owners.push_back(&link);
            for (const Direction* d : {&link.up, &link.down})
                if (!d->queue.empty() && d->queue.front().due > now && d->queue.front().due < next)
                    next = d->queue.front().due;
        }
        // To the microsecond: a millisecond poll would add up to one to every chunk's delay.
        const auto wait = std::max<long long>(0, std::chrono::duration_cast<std::chrono::microseconds>(next - now).count());
        const timespec timeout{time_t(wait / 1000000), long(wait % 1000000) * 1000};
        ppoll(fds.data(), fds.size(), &timeout, nullptr);

        if (fds[0].revents & POLLIN) {
            for (int client; (client = accept(listener, nullptr, nullptr)) >= 0;) {
                Tune(client);
                links.emplace_back();
                links.back().up.from = links.back().down.to = client;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            Link& link = *owners[i];
            Direction& in = (i % 2 == 1) ? link.up : link.down;
            if (&in == &link.down && link.connecting) {
                if (fds[i].revents) {
                    link.connecting = false;
                    link.broken = !Connected(link.down.from);
                }
                continue;
            }
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                if (!in.readDone)
                    ReadInto(in, link, delay);
            // The service is called once the client has something to say, as a client's own
            // connection would reach it: a connection it waits on first may time out there.
            if (&in == &link.up && link.up.to < 0 && !link.up.queue.empty()) {
                if (link.up.queue.front().bytes.empty()) {
                    link.up.closedOn = link.down.closedOn = true;  // closed before a word
                    continue;
                }
                const int service = ConnectTarget(target, link.connecting);
                if (service < 0) {
                    link.broken = true;
                    continue;
                }
                link.up.to = link.down.from = service;
            }
        }
        const Clock::time_point after = Clock::now();
        for (auto it = links.begin(); it != links.end();) {
            if (it->up.to >= 0 && !it->connecting) {
                WriteOut(it->up, *it, after);
                WriteOut(it->down, *it, after);
            }
            if (it->Done()) {
                close(it->up.from);
                if (it->up.to >= 0)
                    close(it->up.to);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
}
