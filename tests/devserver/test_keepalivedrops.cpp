// The stand-in closes kept-alive connections as servers do on their own, never announcing it
// with "Connection: close": after a number of answers (the next request is hung up on, without an
// answer byte) or once idle.
#include "TestService.h"
#include "rztest.h"

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kHangMs = 20000;  // only a bound for a hang

// Reads one answer with a Content-Length body; "" when the server closed first.
std::string ReadAnswer(int fd)
{
    std::string in;
    for (;;) {
        const size_t head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
            const size_t at = in.find("Content-Length: ");
            const size_t length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
            if (in.size() >= head + 4 + length)
                return in;
        }
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, kHangMs) <= 0)
            return "(no answer in time)";
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return in;
        in.append(buffer, size_t(n));
    }
}

// True when the server closes the connection within the bound, sending nothing more.
bool ClosedByServer(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    char c = 0;
    return poll(&wait, 1, kHangMs) == 1 && recv(fd, &c, 1, 0) <= 0;
}
}  // namespace

class TestKeepAliveDrops : public QObject {
    Q_OBJECT

private slots:
    void closesWithoutSaying_data()
    {
        QTest::addColumn<int>("afterAnswers");
        QTest::addColumn<int>("idleMs");
        QTest::newRow("after two answers") << 2 << 0;
        QTest::newRow("once idle") << 0 << 50;
    }

    void closesWithoutSaying()
    {
        QFETCH(int, afterAnswers);
        QFETCH(int, idleMs);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        service->setKeepAliveDrops(afterAnswers, idleMs);

        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* s) { ::close(*s); });
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(service->httpPort()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        const std::string request = "GET /?a=get_now_time HTTP/1.1\r\nHost: api.rezmo.test\r\n\r\n";

        const int answered = afterAnswers > 0 ? afterAnswers : 1;
        for (int i = 0; i < answered; ++i) {
            QCOMPARE(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
            const std::string answer = ReadAnswer(fd);
            QVERIFY2(answer.rfind("HTTP/1.1 200", 0) == 0, answer.c_str());
            QVERIFY2(answer.find("Connection: close") == std::string::npos, answer.c_str());
        }
        if (afterAnswers > 0)  // the next request finds the connection given up
            QCOMPARE(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        sockaddr_in own{};
        socklen_t ownLength = sizeof own;
        QCOMPARE(getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength), 0);
        QVERIFY(service->waitConnectionClosed(ntohs(own.sin_port), kHangMs));  // the switch's close, not the library's
        QVERIFY(ClosedByServer(fd));
        const auto logged = service->requests(rzdev::endpoint::ServerTime);
        QCOMPARE(int(logged.size()), afterAnswers > 0 ? afterAnswers + 1 : 1);
        QCOMPARE(logged.back().hungUp, afterAnswers > 0);
    }
};

RZ_TEST_MAIN(TestKeepAliveDrops)
#include "test_keepalivedrops.moc"
