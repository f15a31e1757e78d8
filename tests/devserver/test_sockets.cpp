// The stand-in's accepted connections send small writes at once (no Nagle), so kept-alive
// requests never wait on a delayed ACK; a burst of new connections is taken on the first try,
// as a real service's listener takes it.
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <vector>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// More connections at once than a client opens (the folder walk opens eight, and again
// whenever its connections reach their answer count together), from more clients than one.
constexpr int kBurst = 128;
constexpr int kConnectWaitMs = 20000;

int LocalPort(int fd, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// The server's end of the connection from clientPort to serverPort in this process, or -1.
int AcceptedSocket(int serverPort, int clientPort)
{
    for (const QString& entry : QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const int fd = entry.toInt();
        if (LocalPort(fd, false) == serverPort && LocalPort(fd, true) == clientPort)
            return fd;
    }
    return -1;
}

// Sockets closed on every way out, so the server's stop never waits on an open connection.
struct Sockets {
    std::vector<int> fds;
    ~Sockets()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

}  // namespace

class TestSockets : public QObject {
    Q_OBJECT

private slots:
    void acceptedConnectionsHaveNoDelay_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    void acceptedConnectionsHaveNoDelay()
    {
        QFETCH(bool, tls);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        const int serverPort = tls ? service->httpsPort() : service->httpPort();

        const int client = socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(client >= 0);
        // Closed on every way out, so the server's stop never waits on an open connection.
        const std::unique_ptr<const int, void (*)(const int*)> closer(&client, [](const int* fd) { ::close(*fd); });
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(serverPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const int clientPort = LocalPort(client, false);

        int accepted = -1;
        QTRY_VERIFY((accepted = AcceptedSocket(serverPort, clientPort)) >= 0);
        int noDelay = 0;
        socklen_t length = sizeof noDelay;
        QCOMPARE(getsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
        QVERIFY(noDelay != 0);
    }

    // Every connection of a burst is through on its first SYN: a listener whose queue is full
    // drops the later ones, and their clients try again only a second later, long enough for a
    // kept-alive connection beside them to be closed as idle.
    void burstOfConnectionsTakenOnTheFirstTry()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(service->httpPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

        Sockets sockets;
        std::vector<pollfd> waits;
        for (int i = 0; i < kBurst; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            QVERIFY(fd >= 0);
            sockets.fds.push_back(fd);
            const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            QVERIFY2(rc == 0 || errno == EINPROGRESS, strerror(errno));
            waits.push_back({fd, POLLOUT, 0});
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
        for (size_t done = 0; done < waits.size() && std::chrono::steady_clock::now() < deadline;) {
            QVERIFY(poll(waits.data(), waits.size(), 100) >= 0);
            for (pollfd& w : waits)
                if (w.revents) {
                    w.fd = -1;  // through (or failed): no longer waited on
                    ++done;
                }
        }
        for (const int fd : sockets.fds) {
            int error = 0;
            socklen_t length = sizeof error;
            QCOMPARE(getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length), 0);
            QCOMPARE(error, 0);
            QVERIFY(LocalPort(fd, true) == service->httpPort());
            tcp_info info{};
            length = sizeof info;
            QCOMPARE(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
            QCOMPARE(int(info.tcpi_total_retrans), 0);
        }
    }
};

RZ_TEST_MAIN(TestSockets)
#include "test_sockets.moc"
