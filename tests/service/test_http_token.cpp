// The signed token request over HTTPS against the stand-in, which recomputes the signature with
// its own copy of the secret, and the server clock it is signed with.
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "StderrCapture.h"
#include "TestService.h"
#include "rztest.h"

#include <QDateTime>
#include <QRegularExpression>

using rzdev::Fault;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

namespace {
// Starting value for the time argument of GetServerTime, so a row whose expected time is kUnset
// proves the call left the variable untouched; -5 matches no parsed time and none of the result
// codes used here.
const int kUnset = -5;

// The credentials the dev server accepts by default; GetToken with them returns 0 and sets the UID
// to DefaultUid.
std::string account() { return rzdev::DevServer::DefaultAccount; }
std::string password() { return rzdev::DevServer::DefaultPassword; }

}  // namespace

// Starts each test with nobody signed in, so every test that needs a token gets it through
// GetToken and the token endpoint's log shows exactly those requests.
class TestHttpToken : public ServiceTest {
    Q_OBJECT

public:
    TestHttpToken()
        : ServiceTest(NobodySignedIn)
    {
    }

private slots:
    void init()
    {
        ServiceTest::init();
        // The current config is reloaded from the service's file before every test because several
        // tests replace it (other CA, unreachable host, trace on), and a replaced config would
        // otherwise carry into the next test.
        RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(service.configPath()));
        // Reset to the disk account type because signedRequestAccepted switches it per row.
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Rezmo);
    }

    void signedRequestAccepted_data()
    {
        QTest::addColumn<int>("accountType");
        QTest::addColumn<QStringList>("fields");
        // The field names are compared in order, so these rows fix both which parts the token form
        // carries and their sequence; the microblog row expects app_type after the other five.
        const QStringList five{"account", "password", "appkey", "time", "signature"};
        QTest::newRow("disk account") << int(AccountType_Rezmo) << five;
        QTest::newRow("microblog account") << int(AccountType_Brixo) << (five + QStringList{"app_type"});
    }

    void signedRequestAccepted()
    {
        QFETCH(int, accountType);
        QFETCH(QStringList, fields);
        RZAppStausInfoMgr::InitInstance()->SetAccountType(EnumAccountType(accountType));
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        // 0 means the service accepted the signed form; the UID returned must be the dev server's
        // default one.
        QCOMPARE(http->GetToken(account(), password()), 0);
        QCOMPARE(http->GetUID(), std::string(rzdev::DevServer::DefaultUid));

        const auto logged = service->requests(rzdev::endpoint::Token);
        // Exactly one logged request means GetToken did not retry.
        QCOMPARE(int(logged.size()), 1);
        QVERIFY(logged[0].tls);
        QStringList names;
        for (const auto& name : logged[0].partNames())
            names << QString::fromStdString(name);
        QCOMPARE(names, fields);
        QCOMPARE(logged[0].part("appkey")->value, service->appKey());
        const QString signature = QString::fromStdString(logged[0].part("signature")->value);
        // A 64-character lowercase hex string is 32 bytes written out; upper-case digits or any
        // other length fail the match.
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(signature).hasMatch());
        if (accountType == AccountType_Brixo)
            QCOMPARE(logged[0].part("app_type")->value, std::string("tazrot"));
        // No Expect header: the multipart form goes in one request without waiting for a 100
        // Continue.
        QVERIFY(logged[0].header("Expect").empty());

        // The token it got is the one the service accepts.
        qint64 used = 0, total = 0;
        // GetSpaceInfo sends the stored token, so 0 here shows the service takes the token
        // GetToken kept.
        QCOMPARE(http->GetSpaceInfo(used, total), 0);
    }

    // The expected digest is all lowercase hex, so a MakeSignature that wrote upper-case digits
    // would fail the comparison.
    void signatureIsLowerHex()
    {
        // RFC 4231 test case 2.
        QCOMPARE(RZHttpMgr::InitInstance()->MakeSignature("Jefe", "what do ya want for nothing?"),
                 std::string("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    }

    void wrongPasswordEmptiesToken()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        QCOMPARE(http->GetToken(account(), password()), 0);
        // The error code from the service comes back unchanged, and the earlier successful sign-in
        // is wiped: UID empty and token emptied.
        QCOMPARE(http->GetToken(account(), "wrong"), rzdev::errc::BadPassword);
        QCOMPARE(http->GetUID(), std::string());
        qint64 used = 0, total = 0;
        QCOMPARE(http->GetSpaceInfo(used, total), kTokenExpired);  // the emptied token is refused
    }

    // Verification stays on: a trust store that does not hold the stand-in's CA refuses it.
    void wrongCaGives99()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        QCOMPARE(http->GetToken(account(), password()), 0);
        // Only requests made after the config change are counted below.
        service->clearLog();
        // A second server with its own CA, whose CA file replaces the main service's in the trust
        // settings.
        rzdev::DevServer other;
        QVERIFY(other.start());
        RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
        config.caFile = QString::fromStdString(other.caFile());
        RZServiceConfig::SetCurrent(config);

        // The TLS handshake fails before any request reaches the service, so the result is
        // kNoAnswer and the log stays empty; unlike a wrong password, the earlier UID survives.
        QCOMPARE(http->GetToken(account(), password()), kNoAnswer);
        QCOMPARE(http->GetUID(), std::string(rzdev::DevServer::DefaultUid));  // kept on 99
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), 0);
        other.stop();
    }

    void serverUnreachableGives99()
    {
        RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
        // Clearing connectTo keeps any address override from redirecting the call, so apiHost
        // alone decides where it goes.
        config.connectTo.clear();
        // Port 1 on the loopback, where this test expects the connection to be refused.
        config.apiHost = "127.0.0.1:1";
        RZServiceConfig::SetCurrent(config);
        int time = 7;
        QCOMPARE(RZHttpMgr::InitInstance()->GetServerTime(time), kNoAnswer);
        // On failure the time argument is left as the caller set it.
        QCOMPARE(time, 7);
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(account(), password()), kNoAnswer);
    }

    // The clock answer's shapes, what GetServerTime makes of them, and the time the token
    // request then signs (the stand-in accepts only a signature over the time it was sent).
    void serverTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("timeOut");       // kUnset: left as the caller set it
        QTest::addColumn<QString>("sentTime");  // "local": the local clock
        // A Body fault sends the given bytes with the given status; the last two rows overwrite
        // the kind in the test itself.
        const int raw = Fault::Body;
        QTest::newRow("integer") << raw << QByteArray("1765000000") << 200 << 0 << 1765000000 << "1765000000";
        QTest::newRow("string of digits")
            << raw << QByteArray("\"1765000001\"") << 200 << 0 << 1765000001 << "1765000001";
        // Worked cases: "1765000000" or "\"1765000001\"" set that time and the token signs it;
        // "\"soon\"" sets 0 and the token signs "0"; an object leaves the time unset yet the token
        // still signs "0"; a 404, an empty body or non-JSON give kNoAnswer and the token falls
        // back to the local clock.
        QTest::newRow("string not a number") << raw << QByteArray("\"soon\"") << 200 << 0 << 0 << "0";
        QTest::newRow("object") << raw << QByteArray(R"({"now":1765000000})") << 200 << 0 << kUnset << "0";
        QTest::newRow("status 404") << raw << QByteArray("1765000000") << 404 << kNoAnswer << kUnset << "local";
        QTest::newRow("empty body") << int(Fault::EmptyBody) << QByteArray() << 0 << kNoAnswer << kUnset << "local";
        QTest::newRow("not json") << int(Fault::NotJson) << QByteArray() << 0 << kNoAnswer << kUnset << "local";
    }

    void serverTime()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(int, timeOut);
        QFETCH(QString, sentTime);
        Fault fault = Fault::raw(body.toStdString(), status);
        // Fault::raw builds a Body fault; replacing the kind lets the EmptyBody and NotJson rows
        // share the same setup.
        fault.kind = Fault::Kind(kind);
        service->setFault(rzdev::endpoint::ServerTime, fault);

        RZHttpMgr* http = RZHttpMgr::InitInstance();
        int time = kUnset;
        QCOMPARE(http->GetServerTime(time), result);
        QCOMPARE(time, timeOut);

        // Taken before GetToken so a local-clock time can be bounded between this value and the
        // clock read after the call.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(http->GetToken(account(), password()), 0);
        const auto logged = service->requests(rzdev::endpoint::Token);
        QCOMPARE(int(logged.size()), 1);
        const QString sent = QString::fromStdString(logged[0].part("time")->value);
        if (sentTime == "local") {
            QVERIFY(sent.toLongLong() >= before);
            QVERIFY(sent.toLongLong() <= QDateTime::currentSecsSinceEpoch());
        } else {
            QCOMPARE(sent, sentTime);
        }
    }

    // The trace shows the exchange's headers but never a body, the password or the token.
    void traceHidesSecrets()
    {
        RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
        // With trace on, the HTTP exchange is written to stderr, which the capture below collects.
        config.trace = true;
        RZServiceConfig::SetCurrent(config);
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        StderrCapture capture;
        const int result = http->GetToken(account(), password());
        qint64 used = 0, total = 0;
        http->GetSpaceInfo(used, total);
        // Capture ends before the checks, so a failing check's message goes to the real stderr.
        const QByteArray trace = capture.finish();
        QCOMPARE(result, 0);
        QVERIFY(trace.contains("get_token"));
        QVERIFY(!trace.contains(QByteArray::fromStdString(password())));
        // The token value is read from the quota request the service logged, giving the exact
        // string the trace must not contain.
        const auto tokens = service->requests("file/get_quota");
        QCOMPARE(int(tokens.size()), 1);
        QVERIFY(!trace.contains(QByteArray::fromStdString(tokens[0].part("token")->value)));
    }

};

RZ_TEST_MAIN(TestHttpToken)
#include "test_http_token.moc"
