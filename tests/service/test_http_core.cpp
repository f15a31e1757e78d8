// The request core against the stand-in over real HTTP: the configuration file, how an answer
// turns into a result code, which requests renew an expired token, and the HTTP proxy path
// through a real tinyproxy.
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "TestService.h"
#include "TinyProxy.h"
#include "rztest.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

using rzdev::Fault;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

namespace {
// Every request that reaches the cloud API, with its endpoint and whether a 702 renews.
struct ApiOperation {
    // Used as the data-row tag in renewalOn702 and requestShape.
    const char* name;
    // Written as "module/action". setFault and requestCount key on it, and requestShape splits it
    // at the slash into the m and a query parameters.
    const char* endpoint;
    // True when a 702 answer makes the client request exactly one new token.
    bool renews;
    // Calls the RZHttpMgr method with fixed placeholder arguments and returns its result code.
    std::function<int()> run;
    const char* path;                 // the path before the query, as sent
    std::vector<std::string> fields;  // form fields in order
    int sends = 1;                    // requests made when every answer is 702
};

// Built once, on first use, in a function-local static. The lambdas keep the RZHttpMgr pointer
// obtained at that moment and call through it in every later case.
const std::vector<ApiOperation>& apiOperations()
{
    static const std::vector<ApiOperation> ops = [] {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        std::vector<ApiOperation> v;
        v.push_back({"GetFileList", "dir/getlist", true, [http] {
                         std::map<QString, _FileInfo> files;
                         std::map<QString, std::vector<QString>> children;
                         // Lists from folder id "0". Its sends value is 2 because the folder walk
                         // repeats this listing once when the answer is 702.
                         return http->GetFileList("0", files, children);
                     }, "/index.php", {"token", "dir_id"}, 2});  // the folder walk sends it again once
        v.push_back({"GetDirEntries", "dir/getlist", true, [http] {
                         std::vector<_FileInfo> entries;
                         return http->GetDirEntries("0", entries);
                     }, "/index.php", {"token", "dir_id"}});
        v.push_back({"GetSpaceInfo", "file/get_quota", true, [http] {
                         qint64 used = 0, total = 0;
                         return http->GetSpaceInfo(used, total);
                     }, "/index.php", {"token"}});
        // CreateDir posts to "/" rather than "/index.php"; paths differ by operation, and
        // requestShape compares them exactly.
        v.push_back({"CreateDir", "dir/create_dir", true, [http] {
                         QString id;
                         return http->CreateDir("x", "", "0", id);
                     }, "/", {"token", "create_name", "parent_name", "parent_id"}});
        v.push_back({"ReNameDir", "dir/rename_dir", true, [http] { return http->ReNameDir("1", "n"); }, "/index.php", {"token", "dir_id", "new_name"}});
        v.push_back({"ReNameFile", "file/rename_file", true, [http] { return http->ReNameFile("1", "n"); }, "/index.php", {"token", "fid", "new_name"}});
        v.push_back({"MoveDir", "dir/move_dir", true, [http] {
                         QString id = "1";
                         return http->MoveDir(id, "n", "0");
                     }, "/index.php", {"token", "dir_id", "new_name", "to_parent_id"}});
        v.push_back({"MoveServerFile", "file/move_file", true, [http] {
                         QString id = "1";
                         return http->MoveServerFile(id, "n", "0");
                     }, "/index.php", {"token", "fid", "new_name", "to_dir_id"}});
        v.push_back({"DeleteDir", "dir/delete_dir", true, [http] { return http->DeleteDir("1"); }, "/index.php", {"token", "dir_id"}});
        v.push_back({"DeleteFileFromServer", "file/delete_file", true,
                     [http] { return http->DeleteFileFromServer("1"); }, "/index.php", {"token", "fid"}});
        // Recycle listing, emptying the recycle bin and deleting a recycled file do not renew on
        // 702, while deleting or restoring recycled folders and restoring files do.
        v.push_back({"GetRacycleFileList", "recycle/get_list", false, [http] {
                         std::map<QString, RacycleFileInfo> entries;
                         std::vector<QString> ids;
                         return http->GetRacycleFileList("1", "5000", entries, ids);
                     }, "/", {"token", "page_size", "page"}});
        v.push_back({"ClearRecycleAll", "recycle/truncate_recycle", false, [http] { return http->ClearRecycleAll(); }, "/", {"token"}});
        v.push_back({"DeleteRecycleFile", "recycle/delete_file", false,
                     [http] { return http->DeleteRecycleFile("1"); }, "/", {"token", "fid"}});
        v.push_back({"DeleteRecycleDir", "recycle/delete_dir", true, [http] { return http->DeleteRecycleDir("1"); }, "/", {"token", "dir_id"}});
        v.push_back({"ReStoreRacycleFile", "recycle/restore_file", true,
                     [http] { return http->ReStoreRacycleFile("1"); }, "/", {"token", "fid"}});
        v.push_back({"ReStoreRacycleDir", "recycle/restore_dir", true,
                     [http] { return http->ReStoreRacycleDir("1"); }, "/", {"token", "dir_id"}});
        // Both hot-file listings send "cuid" first instead of "token".
        v.push_back({"GetHotFileList", "file/hot", true, [http] {
                         std::map<QString, HotFileInfo> entries;
                         std::vector<QString> ids;
                         int total = 0;
                         return http->GetHotFileList("1", "50", entries, ids, total, "0");
                     }, "/", {"cuid", "page_no", "page_size", "cid"}});
        v.push_back({"GetHotFileCateList", "cate/getList", true, [http] {
                         std::map<QString, HotFileCateInfo> cats;
                         return http->GetHotFileCateList("0", cats);
                     }, "/", {"cuid", "pid"}});
        v.push_back({"SaveHotFileToMyRezmo", "file/save_file_to_my_box", true, [http] {
                         QString fid = "1", name;
                         return http->SaveHotFileToMyRezmo(fid, name);
                     }, "/", {"token", "fid"}});
        v.push_back({"ShareFile", "file/share_file", true, [http] {
                         QString url;
                         return http->ShareFile("1", url);
                     }, "/", {"token", "fid"}});
        v.push_back({"ShareWithEmail", "file/email_share_file", true, [http] {
                         QString fid = "1", to = "a@b.test";
                         return http->ShareWithEmail(fid, to);
                     }, "/index.php", {"token", "fid", "to_email"}});
        // UpLoadSign is another request that returns 702 without renewing.
        v.push_back({"UpLoadSign", "file/upload_sign", false, [http] {
                         QString path = "/tmp/a.txt";
                         std::map<QString, QString> fields;
                         return http->UpLoadSign(path, fields);
                     }, "/", {"token", "file_name"}});
        // This method takes a full URL, built here from the current apiHost with a "//" path, so
        // the logged path is "//".
        v.push_back({"CurlCheckFileToS3", "file/upload_back", true, [http] {
                         QString name = "a.txt", fid, sha1, size, ltime;
                         const RZServiceConfig c = RZServiceConfig::Current();
                         return http->CurlCheckFileToS3("http://" + c.apiHost + "//?m=file&a=upload_back", "0", name,
                                                        "k", fid, sha1, size, ltime);
                     }, "//", {"token", "dir_id", "file_name", "key", "fover"}});
        v.push_back({"GetFileS3Url", "file/get_file_info", true, [http] {
                         QString url;
                         return http->GetFileS3Url("1", url);
                     }, "/", {"token", "fid"}});
        v.push_back({"GetShareFileS3Url", "file/get_file_info_anon", true, [http] {
                         QString url;
                         return http->GetShareFileS3Url("1", "10001", url);
                     }, "/", {"token", "uid", "fid"}});
        return v;
    }();
    return ops;
}
}  // namespace

class TestHttpCore : public ServiceTest {
    Q_OBJECT

private slots:
    // QtTest runs this before each case. It clears any proxy and reloads the fixture's
    // configuration, so proxy, trace or host changes from the previous case do not carry over.
    void init()
    {
        ServiceTest::init();
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());
        RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(service.configPath()));
    }

    void configurationFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("service.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // ConnectTo holds two entries separated by a comma and a space; the expected list shows
        // each entry comes out trimmed.
        file.write("[Service]\nApiHost=api.example.test\nAppKey=1234567890\n"
                   "AppSecret=0123456789abcdef0123456789abcdef\nCaFile=ca.pem\n"
                   "ConnectTo=a.test:80:127.0.0.1:1, b.test:443:127.0.0.1:2\nTrace=true\nTransferTimeout=12\n");
        file.close();

        const RZServiceConfig c = RZServiceConfig::FromFile(path);
        QCOMPARE(c.apiHost, QString("api.example.test"));
        QCOMPARE(c.appKey, QString("1234567890"));
        QCOMPARE(c.appSecret, QString("0123456789abcdef0123456789abcdef"));
        QCOMPARE(c.caFile, dir.filePath("ca.pem"));  // relative to the file, not the working folder
        QCOMPARE(c.connectTo, QStringList({"a.test:80:127.0.0.1:1", "b.test:443:127.0.0.1:2"}));
        QVERIFY(c.trace);
        QCOMPARE(c.transferTimeout, 12);
        // Keys the file does not hold keep the placeholders, which name no real host.
        QCOMPARE(c.brixoProxyHost, RZServiceConfig::Placeholders().brixoProxyHost);
        // The ".invalid" suffix is reserved and never resolves, so an unset host fails instead of
        // reaching a real machine.
        QVERIFY(c.brixoProxyHost.endsWith(".invalid"));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Rewrites the file with only a non-numeric TransferTimeout, which falls back to the
        // default value.
        file.write("[Service]\nTransferTimeout=soon\n");
        file.close();
        const RZServiceConfig d = RZServiceConfig::FromFile(path);
        QCOMPARE(d.transferTimeout, RZServiceConfig::kDefaultTransferTimeoutSecs);
        // Absent keys give trace off, an empty connectTo list and an empty caFile, which is not
        // resolved against the file's folder.
        QVERIFY(!d.trace);
        QVERIFY(d.connectTo.isEmpty());
        QVERIFY(d.caFile.isEmpty());
    }

    void configurationSource()
    {
        // Saves the variable so it can be put back at the end of the case.
        const QByteArray saved = qgetenv("REZMO_SERVICE_CONFIG");
        qputenv("REZMO_SERVICE_CONFIG", service.configPath().toUtf8());
        // Load reads the file named by REZMO_SERVICE_CONFIG.
        QCOMPARE(RZServiceConfig::Load().apiHost, QString("api.rezmo.test"));
        QTemporaryDir dir;
        qputenv("REZMO_SERVICE_CONFIG", dir.filePath("missing.ini").toUtf8());
        // When the named file does not exist, Load returns the placeholder values.
        QCOMPARE(RZServiceConfig::Load().apiHost, RZServiceConfig::Placeholders().apiHost);
        qunsetenv("REZMO_SERVICE_CONFIG");
        // With the variable unset, the first place searched is service.ini beside the executable.
        QCOMPARE(RZServiceConfig::SearchPath().first(), QCoreApplication::applicationDirPath() + "/service.ini");
        qputenv("REZMO_SERVICE_CONFIG", saved);
    }

    // How the skeleton turns an answer into a result, over a renewing request.
    void answerToResult_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("tokenRequests");
        QTest::addColumn<bool>("outputsWritten");
        // Fault::Body rows send the given body with the given status; the other kinds ignore both
        // columns.
        const int raw = Fault::Body;
        QTest::newRow("empty object") << raw << QByteArray("{}") << 200 << 0 << 0 << true;
        // err_code counts only as a JSON integer: the text "702" and the real 6.0 both give 0,
        // with no renewal.
        QTest::newRow("err_code as string") << raw << QByteArray(R"({"err_code":"702"})") << 200 << 0 << 0 << true;
        QTest::newRow("err_code as real") << raw << QByteArray(R"({"err_code":6.0})") << 200 << 0 << 0 << true;
        // err_code 0 gives success even with HTTP status 500, so the status is not looked at.
        QTest::newRow("err_code 0 with 500") << raw << QByteArray(R"({"err_code":0})") << 500 << 0 << 0 << true;
        QTest::newRow("service error") << raw << QByteArray(R"({"err_code":6})") << 200 << 6 << 0 << true;
        // A comment before the object is tolerated, and the err_code after it is still read.
        QTest::newRow("comments allowed") << raw << QByteArray("/* c */ {\"err_code\":4}") << 200 << 4 << 0 << true;
        // A bare array and a "data" value of the wrong type both parse as success and empty the
        // outputs.
        QTest::newRow("bare array") << raw << QByteArray("[1,2]") << 200 << 0 << 0 << true;
        QTest::newRow("data of wrong type") << raw << QByteArray(R"({"data":"x"})") << 200 << 0 << 0 << true;
        // Empty, non-JSON, HTML-error and dropped answers all give kNoAnswer, with no renewal and
        // the outputs left as they were.
        QTest::newRow("empty body") << int(Fault::EmptyBody) << QByteArray() << 0 << kNoAnswer << 0 << false;
        QTest::newRow("not json") << int(Fault::NotJson) << QByteArray() << 0 << kNoAnswer << 0 << false;
        QTest::newRow("html 500") << int(Fault::HtmlError500) << QByteArray() << 0 << kNoAnswer << 0 << false;
        QTest::newRow("dropped") << int(Fault::Drop) << QByteArray() << 0 << kNoAnswer << 0 << false;
        // 702 gives kTokenExpired after exactly one token request.
        QTest::newRow("token expired") << raw << QByteArray(R"({"err_code":702})") << 200 << kTokenExpired << 1 << true;
    }

    void answerToResult()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(int, tokenRequests);
        QFETCH(bool, outputsWritten);
        Fault fault = Fault::raw(body.toStdString(), status);
        // Overrides the Body kind set by Fault::raw with the row's kind.
        fault.kind = Fault::Kind(kind);
        // file/get_quota is the endpoint behind GetSpaceInfo, which renews on 702.
        service->setFault("file/get_quota", fault);
        // Seeds of -1 reveal whether GetSpaceInfo wrote the outputs, since a written but empty
        // answer sets them to 0.
        qint64 used = -1, total = -1;
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), result);
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), tokenRequests);
        // A parsed answer without the keys empties the outputs; no answer leaves them.
        QCOMPARE(used, outputsWritten ? 0 : -1);
        QCOMPARE(total, outputsWritten ? 0 : -1);
    }

    void renewalOn702_data()
    {
        QTest::addColumn<int>("op");
        // One row per table entry: the row is tagged with the operation's name and carries its
        // index.
        for (size_t i = 0; i < apiOperations().size(); ++i)
            QTest::newRow(apiOperations()[i].name) << int(i);
    }

    // 702 renews the token once, with the stored account, for exactly the requests that renew;
    // only the folder walk sends its listing again, once.
    void renewalOn702()
    {
        QFETCH(int, op);
        const ApiOperation& operation = apiOperations()[size_t(op)];
        // Fault::err(702) makes every answer from this endpoint carry err_code 702. Any retry made
        // after renewal also gets 702, so the result stays kTokenExpired.
        service->setFault(operation.endpoint, Fault::err(702));
        QCOMPARE(operation.run(), kTokenExpired);
        // Equals 1 for every operation except GetFileList, whose folder walk sends the listing
        // twice.
        QCOMPARE(service->requestCount(operation.endpoint), operation.sends);
        const auto tokens = service->requests(rzdev::endpoint::Token);
        QCOMPARE(int(tokens.size()), operation.renews ? 1 : 0);
        if (operation.renews) {
            // The renewal posts the stored default account and password as form parts, not
            // anything taken from the operation.
            QCOMPARE(tokens[0].part("account")->value, std::string(rzdev::DevServer::DefaultAccount));
            QCOMPARE(tokens[0].part("password")->value, std::string(rzdev::DevServer::DefaultPassword));
        }
    }

    // Every API request: its path and query, and its form fields in order, the token (or, for the
    // hot-file listings, the user id) first.
    void requestShape_data() { renewalOn702_data(); }

    void requestShape()
    {
        QFETCH(int, op);
        const ApiOperation& operation = apiOperations()[size_t(op)];
        // The result is ignored; only the shape of the logged request is checked.
        operation.run();
        const auto logged = service->requests(operation.endpoint);
        QCOMPARE(int(logged.size()), 1);
        QCOMPARE(logged[0].method, std::string("POST"));
        QCOMPARE(logged[0].path, std::string(operation.path));
        const std::string endpoint = operation.endpoint;
        // For example, "file/get_quota" gives m = "file" and a = "get_quota". Checking that m is
        // counted once rules out a duplicate parameter.
        const size_t slash = endpoint.find('/');
        QCOMPARE(logged[0].query.count("m"), size_t(1));
        QCOMPARE(logged[0].query.find("m")->second, endpoint.substr(0, slash));
        QCOMPARE(logged[0].query.find("a")->second, endpoint.substr(slash + 1));
        // Compares the part names in order, so reordering the form fields fails the test.
        QCOMPARE(logged[0].partNames(), operation.fields);
        // The first part, the token or cuid, must carry a value.
        QVERIFY(!logged[0].parts.front().value.empty());
        // No Expect header may be sent, so the client never waits for a 100-continue answer before
        // posting the body.
        QVERIFY(logged[0].header("Expect").empty());
        // The type must begin with multipart/form-data; the boundary parameter follows it.
        QVERIFY(logged[0].header("Content-Type").find("multipart/form-data") == 0);
    }

    // The renewal replaces the token: the next request is accepted again.
    void renewedTokenWorks()
    {
        // Invalidates the signed-in user's tokens on the server, so the next request is answered
        // with 702.
        service->expireTokens(service.uid().toStdString());
        qint64 used = 0, total = 0;
        // The first call renews the token but still returns kTokenExpired, because GetSpaceInfo
        // does not resend.
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), kTokenExpired);
        // The second call uses the renewed token and succeeds.
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), 0);
        QCOMPARE(quint64(total), rzdev::DevServer::DefaultQuota);
    }

    void proxy_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("viaProxy");
        // Type 1 routes through the proxy; type 0 goes direct even though an address and port are
        // set.
        QTest::newRow("type 1 goes through the proxy") << 1 << true;
        QTest::newRow("type 0 goes direct") << 0 << false;
    }

    void proxy()
    {
        QFETCH(int, type);
        QFETCH(bool, viaProxy);
        TinyProxy tinyproxy;
        QVERIFY(tinyproxy.start());
        // Must come after the proxy starts and before any request, because it replaces the current
        // configuration.
        useLoopbackApiHost();
        ProxyInfo info;
        info.addr = "127.0.0.1";
        info.port = QString::number(tinyproxy.port);
        // Proxy credentials are set so the test can check that none of them reach the service.
        info.userName = "proxy-user";
        info.password = "proxy-secret";
        info.type = type;
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(info);

        qint64 used = 0, total = 0;
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), 0);
        const auto logged = service->requests("file/get_quota");
        QCOMPARE(int(logged.size()), 1);
        // viaProxy is recorded by the test service for each request it receives.
        QCOMPARE(logged[0].viaProxy, viaProxy);
        // The service must see no Proxy-Authorization header, and no header value may contain the
        // proxy password.
        QVERIFY(logged[0].header("Proxy-Authorization").empty());
        for (const auto& header : logged[0].headers)
            QVERIFY(header.second.find("proxy-secret") == std::string::npos);
    }

    // A proxy the user switched on is never bypassed: without an address nothing is sent.
    void switchedOnProxyWithoutAddress()
    {
        ProxyInfo info;
        info.port = "8080";
        // The proxy is switched on with a port but an empty address.
        info.type = ProxyType_Http;
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(info);
        qint64 used = -1, total = -1;
        // Both the quota request and the server-time request return kNoAnswer. The outputs stay
        // untouched and neither request reaches the service.
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), kNoAnswer);
        int time = -1;
        QCOMPARE(RZHttpMgr::InitInstance()->GetServerTime(time), kNoAnswer);
        QCOMPARE(used, qint64(-1));
        QCOMPARE(service->requestCount("file/get_quota"), 0);
        QCOMPARE(service->requestCount(rzdev::endpoint::ServerTime), 0);
    }

    // Without a proxy set, the environment's proxy variables (here a dead port) never apply.
    void environmentProxyIgnored()
    {
        QTcpServer probe;
        // Listening on port 0 picks a free port; closing the server right away leaves a port that
        // should refuse connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QByteArray dead = "http://127.0.0.1:" + QByteArray::number(probe.serverPort());
        probe.close();
        // Both letter cases of each name are set, since programs differ in which spelling they
        // read.
        const char* const names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                                     "all_proxy"};
        for (const char* name : names)
            qputenv(name, dead);
        // An empty ProxyInfo means no proxy is set.
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());
        qint64 used = -1, total = -1;
        const int result = RZHttpMgr::InitInstance()->GetSpaceInfo(used, total);
        // The variables are removed before any assertion, so a failing compare cannot leave them
        // set for later cases.
        for (const char* name : names)
            qunsetenv(name);
        QCOMPARE(result, 0);
        const auto logged = service->requests("file/get_quota");
        QCOMPARE(int(logged.size()), 1);
        // The request reached the service directly, so the dead proxy in the environment was never
        // used.
        QVERIFY(!logged[0].viaProxy);
    }

    void proxyUnreachable()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString closedPort = QString::number(probe.serverPort());
        probe.close();
        ProxyInfo info;
        info.addr = "127.0.0.1";
        info.port = closedPort;
        // The proxy is switched on but points at a closed port, so the request never reaches the
        // service and the outputs keep their -1 seeds.
        info.type = 1;
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(info);
        qint64 used = -1, total = -1;
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), kNoAnswer);
        QCOMPARE(used, qint64(-1));
        QCOMPARE(service->requestCount("file/get_quota"), 0);
    }

    // The settings dialog's test of a proxy the user typed in.
    void testProxy()
    {
        TinyProxy tinyproxy;
        QVERIFY(tinyproxy.start());
        useLoopbackApiHost();
        // The test request goes to the report endpoint on the loopback API host.
        const QString url = "http://" + RZServiceConfig::Current().apiHost + "/?a=report";
        RZHttpMgr* http = RZHttpMgr::InitInstance();

        // TestProxy returns 0 when its request got through the proxy to the service.
        QCOMPARE(http->TestProxy(url, "127.0.0.1", QString::number(tinyproxy.port), "u", "p"), 0);
        const auto logged = service->requests(rzdev::endpoint::Report);
        QCOMPARE(int(logged.size()), 1);
        QVERIFY(logged[0].viaProxy);
        // The test request carries a single form field, testProxy, with the fixed value
        // "helloRezmo".
        QCOMPARE(logged[0].partNames(), std::vector<std::string>{"testProxy"});
        QCOMPARE(logged[0].part("testProxy")->value, std::string("helloRezmo"));

        // The proxy answers with its own error page when the service behind it cannot be reached.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        // The URL points at the closed port. tinyproxy answers with its own error page, and
        // TestProxy reports that as kNoAnswer.
        const QString deadUrl = QString("http://127.0.0.1:%1/?a=report").arg(closedPort);
        QCOMPARE(http->TestProxy(deadUrl, "127.0.0.1", QString::number(tinyproxy.port), "", ""), kNoAnswer);
        // No proxy listening at all.
        QCOMPARE(http->TestProxy(url, "127.0.0.1", QString::number(closedPort), "", ""), kNoAnswer);
        // An empty address and port give kNoAnswer.
        QCOMPARE(http->TestProxy(url, "", "", "", ""), kNoAnswer);
    }

private:
    // tinyproxy resolves the request's host itself, so the API is named by its loopback address.
    void useLoopbackApiHost()
    {
        RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
        // Names the API by the service's loopback address and HTTP port.
        config.apiHost = QString("127.0.0.1:%1").arg(service->httpPort());
        // connectTo is cleared because the host is now a literal address that needs no mapping.
        config.connectTo.clear();
        RZServiceConfig::SetCurrent(config);
    }

};

RZ_TEST_MAIN(TestHttpCore)
#include "test_http_core.moc"
