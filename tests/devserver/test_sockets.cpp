// The stand-in's accepted connections send small writes at once (no Nagle), so kept-alive
// requests never wait on a delayed ACK.
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
};

RZ_TEST_MAIN(TestSockets)
#include "test_sockets.moc"
