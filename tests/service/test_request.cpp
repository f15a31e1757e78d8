// The request layer on its own against a small loopback server: the trace never shows a
// credential line, an answer's redirect is never followed, only http(s) is ever fetched, and
// requests one after the other on a thread share its connection but none of its options.
#include "RZRequest.h"
#include "RZServiceConfig.h"
#include "StderrCapture.h"
#include "rztest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <httplib.h>
#include <thread>

namespace {
class LoopbackServer {
public:
    LoopbackServer()
    {
        server.Get("/hop", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", req.get_param_value("to"));
            res.set_content("moved", "text/plain");
        });
        server.Get("/landed", [this](const httplib::Request&, httplib::Response& res) {
            ++landed;
            res.set_content("landed", "text/plain");
        });
        server.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=SECRET-SET");
            res.set_content("ok", "text/plain");
        });
        // The client's port names its connection; the credentials it sent are echoed.
        server.Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port) + " " + req.get_header_value("Authorization") + " "
                                + req.get_header_value("Cookie"),
                            "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");  // listening from here on
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer()
    {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::atomic<int> landed{0};

private:
    httplib::Server server;
    int port = -1;
    std::thread thread;
};

RZServiceConfig tracedConfig()
{
    RZServiceConfig config;
    config.trace = true;
    return config;
}
}  // namespace

class TestRequest : public QObject {
    Q_OBJECT

private slots:
    void traceBlanksCredentials_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QByteArray>("secret");  // as it travels
        QTest::newRow("authorization") << "Authorization" << QByteArray("user:SECRET-A").toBase64();
        QTest::newRow("proxy-authorization") << "Proxy-Authorization" << QByteArray("pu:SECRET-P").toBase64();
        QTest::newRow("cookie") << "Cookie" << QByteArray("SECRET-K");
        QTest::newRow("set-cookie") << "Set-Cookie" << QByteArray("SECRET-SET");
    }

    void traceBlanksCredentials()
    {
        QFETCH(QString, header);
        QFETCH(QByteArray, secret);
        RZRequest request(tracedConfig());
        QVERIFY(request.IsValid());
        CURL* curl = request.Handle();
        if (header == "Authorization")
            request.SetBasicAuth("user", "SECRET-A");
        if (header == "Proxy-Authorization") {
            curl_easy_setopt(curl, CURLOPT_PROXY, server.url("").c_str());  // the server itself
            curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, "pu:SECRET-P");
        }
        if (header == "Cookie")
            curl_easy_setopt(curl, CURLOPT_COOKIE, "sid=SECRET-K");
        request.EnableTrace();
        StderrCapture capture;
        const CURLcode code = request.Perform(server.url("/cookie"), RZRequest::Get);
        const QByteArray trace = capture.finish();
        QCOMPARE(int(code), int(CURLE_OK));
        QVERIFY2(trace.contains("> GET "), trace.constData());
        QVERIFY(trace.contains("> Host: "));
        QVERIFY(trace.contains("[credentials not traced]"));
        QVERIFY2(!trace.contains(secret), trace.constData());
        QVERIFY(!trace.toLower().contains("\n> " + header.toLower().toUtf8() + ":"));
        QVERIFY(!trace.toLower().contains("\n< " + header.toLower().toUtf8() + ":"));
    }

    // The caller reads the redirect as the answer; whatever it points to is not fetched.
    void redirectsNotFollowed_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("ftp") << "ftp://127.0.0.1:1/x";
        QTest::newRow("http") << QString::fromStdString(server.url("/landed"));
    }

    void redirectsNotFollowed()
    {
        QFETCH(QString, target);
        RZRequest request(RZServiceConfig{});
        QVERIFY(request.IsValid());
        request.RestrictToHttp();
        const std::string url = server.url("/hop?to=") + QUrl::toPercentEncoding(target).toStdString();
        QCOMPARE(int(request.Perform(url, RZRequest::Get)), int(CURLE_OK));
        QCOMPARE(request.Status(), 302L);
        QCOMPARE(request.Body(), std::string("moved"));
        QCOMPARE(server.landed.load(), 0);
    }

    // Addresses the service hands out (storage, avatar) are fetched only over http(s).
    void otherSchemesRefused_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("file") << "file";
        QTest::newRow("ftp") << "ftp";
        QTest::newRow("dict") << "dict";
    }

    void otherSchemesRefused()
    {
        QFETCH(QString, scheme);
        QTemporaryDir dir;
        const QString local = dir.filePath("local.txt");
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("local secret");
        file.close();
        const std::string url =
            scheme == "file" ? "file://" + local.toStdString() : scheme.toStdString() + "://127.0.0.1:1/x";
        RZRequest request(RZServiceConfig{});
        QVERIFY(request.IsValid());
        request.RestrictToHttp();
        QCOMPARE(int(request.Perform(url, RZRequest::Get)), int(CURLE_UNSUPPORTED_PROTOCOL));
        QVERIFY(request.Body().empty());
    }

    void connectionKeptForTheNextRequest()
    {
        const std::string first = Peer();
        const std::string second = Peer();
        QVERIFY(!first.empty());
        QCOMPARE(second, first);

        // A request made while another is alive on the thread, and one on another thread, each
        // have a handle (and so a connection) of their own; the thread's stays kept.
        RZRequest outer(RZServiceConfig{});
        QCOMPARE(int(outer.Perform(server.url("/peer"), RZRequest::Get)), int(CURLE_OK));
        const std::string nested = Peer();
        QVERIFY(!nested.empty());
        QVERIFY(nested != PortOf(outer.Body()));
        std::string other;
        std::thread([&] { other = Peer(); }).join();
        QVERIFY(!other.empty());
        QVERIFY(other != first);
    }

    void nothingCarriesOverToTheNextRequest()
    {
        {
            RZRequest request(RZServiceConfig{});
            request.SetBasicAuth("user", "SECRET-A");
            curl_easy_setopt(request.Handle(), CURLOPT_COOKIE, "sid=SECRET-K");
            QCOMPARE(int(request.Perform(server.url("/peer"), RZRequest::Get)), int(CURLE_OK));
            QVERIFY(request.Body().find("Basic ") != std::string::npos);
            QVERIFY(request.Body().find("SECRET-K") != std::string::npos);
        }
        RZRequest next(RZServiceConfig{});
        QCOMPARE(int(next.Perform(server.url("/peer"), RZRequest::Get)), int(CURLE_OK));
        QCOMPARE(next.Body(), PortOf(next.Body()) + "  ");  // neither credential nor cookie
        // The trust rules of the first request hold again for the next one.
        RZRequest after(RZServiceConfig{});
        after.RestrictToHttp();
        QCOMPARE(int(after.Perform("ftp://127.0.0.1:1/x", RZRequest::Get)), int(CURLE_UNSUPPORTED_PROTOCOL));
        RZRequest unrestricted(RZServiceConfig{});
        QVERIFY(unrestricted.Perform("ftp://127.0.0.1:1/x", RZRequest::Get) != CURLE_UNSUPPORTED_PROTOCOL);
    }

private:
    // The client port of one GET of /peer on this thread, "" when it failed.
    std::string Peer()
    {
        RZRequest request(RZServiceConfig{});
        if (request.Perform(server.url("/peer"), RZRequest::Get) != CURLE_OK)
            return {};
        return PortOf(request.Body());
    }
    static std::string PortOf(const std::string& body) { return body.substr(0, body.find(' ')); }

    LoopbackServer server;
};

RZ_TEST_MAIN(TestRequest)
#include "test_request.moc"
