// Scripted faults per endpoint and the request log they are checked against.
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

#include <future>

namespace {
// Faults and request counts are keyed by "m/a", as in kQuota for m=file&a=get_quota.
const std::string kQuotaUrl = "http://api.rezmo.test/index.php?m=file&a=get_quota";
const char* kQuota = "file/get_quota";
}

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    // Each row names a fault, the libcurl code, the HTTP status and the body it must produce. Drop
    // faults give CURLE_PARTIAL_FILE with status 200 because headers arrive but the body is cut
    // short.
    void answerFaults_data()
    {
        QTest::addColumn<rzdev::Fault>("fault");
        QTest::addColumn<int>("curlCode");
        QTest::addColumn<long>("status");
        QTest::addColumn<QByteArray>("body");  // "*" = anything not empty
        // err(900) answers 200 with a body holding only that code.
        QTest::newRow("err_code") << rzdev::Fault::err(900) << int(CURLE_OK) << 200L << QByteArray("{\"err_code\":900}");
        QTest::newRow("empty body") << rzdev::Fault::of(rzdev::Fault::EmptyBody) << int(CURLE_OK) << 200L << QByteArray();
        QTest::newRow("not json") << rzdev::Fault::of(rzdev::Fault::NotJson) << int(CURLE_OK) << 200L << QByteArray("*");
        QTest::newRow("html 500") << rzdev::Fault::of(rzdev::Fault::HtmlError500) << int(CURLE_OK) << 500L << QByteArray("*");
        QTest::newRow("status") << rzdev::Fault::status(404) << int(CURLE_OK) << 404L << QByteArray("*");
        // raw sends the given body and status unchanged, here with err_code as a string.
        QTest::newRow("raw body") << rzdev::Fault::raw("{\"err_code\":\"702\"}", 500) << int(CURLE_OK) << 500L
                                  << QByteArray("{\"err_code\":\"702\"}");
        QTest::newRow("drop") << rzdev::Fault::of(rzdev::Fault::Drop) << int(CURLE_PARTIAL_FILE) << 200L << QByteArray();
        // Drops after the first five bytes of a normal answer, so exactly those five bytes reach
        // the body.
        QTest::newRow("drop after 5 bytes") << rzdev::Fault::after(rzdev::Fault::DropAfterBytes, 5)
                                            << int(CURLE_PARTIAL_FILE) << 200L << QByteArray("{\"dat");
    }

    // With count set to 2, the first two requests meet the fault and the third is answered
    // normally; requestCount counts all three, faulted ones included.
    void answerFaults()
    {
        QFETCH(rzdev::Fault, fault);
        QFETCH(int, curlCode);
        QFETCH(long, status);
        QFETCH(QByteArray, body);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        // Set after the factory call, so it overrides any count the fault was built with.
        fault.count = 2;
        service->setFault(kQuota, fault);
        CurlClient client(service.server());
        for (int i = 0; i < 2; ++i) {
            const CurlReply reply = client.post(kQuotaUrl, CurlForm{{{"token", token}}, {}, {}});
            QCOMPARE(int(reply.code), curlCode);
            QCOMPARE(reply.status, status);
            // Rows with "*" only require a non-empty body, since its exact text is not fixed.
            if (body == "*")
                QVERIFY(!reply.body.empty());
            else
                QCOMPARE(QByteArray::fromStdString(reply.body), body);
        }
        // The count ran out: the third request is answered normally.
        const CurlReply normal = client.post(kQuotaUrl, CurlForm{{{"token", token}}, {}, {}});
        QCOMPARE(normal.json()["err_code"].asInt(), 0);
        QCOMPARE(service->requestCount(kQuota), 3);
    }

    // A fault set on dir/getlist affects only that endpoint, and clearFaults removes it so the
    // next getlist succeeds.
    void faultOnOneEndpointLeavesOthersAlone()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        service->setFault("dir/getlist", rzdev::Fault::err(702));
        CurlClient client(service.server());
        QCOMPARE(client.post(kQuotaUrl, CurlForm{{{"token", token}}, {}, {}}).json()["err_code"].asInt(), 0);
        const CurlReply list = client.post("http://api.rezmo.test/index.php?m=dir&a=getlist",
                                           CurlForm{{{"token", token}, {"dir_id", "0"}}, {}, {}});
        QCOMPARE(list.json()["err_code"].asInt(), 702);
        service->clearFaults();
        QCOMPARE(client.post("http://api.rezmo.test/index.php?m=dir&a=getlist",
                             CurlForm{{{"token", token}, {"dir_id", "0"}}, {}, {}}).json()["err_code"].asInt(), 0);
    }

    void errCodeFaultDoesNotTouchTheDisk()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        // err(6, 1) answers 6 once without creating the folder; the repeated request then runs the
        // real handler.
        service->setFault("dir/create_dir", rzdev::Fault::err(6, 1));
        CurlClient client(service.server());
        CurlForm form{{{"token", token}, {"create_name", "new"}, {"parent_name", ""}, {"parent_id", "0"}}, {}, {}};
        QCOMPARE(client.post("http://api.rezmo.test/?m=dir&a=create_dir", form).json()["err_code"].asInt(), 6);
        QVERIFY(service->disk(rzdev::DevServer::DefaultUid).folders.empty());
        QCOMPARE(client.post("http://api.rezmo.test/?m=dir&a=create_dir", form).json()["err_code"].asInt(), 0);
        QVERIFY(service->disk(rzdev::DevServer::DefaultUid).folder("0", "new"));
    }

    // "The second of three fails" and "this id fails": faults aimed at the n-th request and at
    // one form value, side by side on one endpoint.
    void faultsAimedAtTheNthRequestOrOneValue_data()
    {
        QTest::addColumn<QList<rzdev::Fault>>("faults");
        QTest::addColumn<QList<int>>("codes");  // of the requests for ids 1, 2, 3, 1, 2, 3
        // Requests go for ids 1,2,3,1,2,3; nth(2) with count 1 hits only the second request.
        QTest::newRow("second request, once") << QList<rzdev::Fault>{rzdev::Fault::err(4, 1).nth(2)}
                                              << QList<int>{0, 4, 0, 0, 0, 0};
        // No count: from the fifth request on, so positions 5 and 6.
        QTest::newRow("from the fifth on") << QList<rzdev::Fault>{rzdev::Fault::err(99).nth(5)}
                                           << QList<int>{0, 0, 0, 0, 99, 99};
        // Matches the form value, so both requests for id 2 (positions 2 and 5) fail.
        QTest::newRow("one id, every time") << QList<rzdev::Fault>{rzdev::Fault::err(6).when("dir_id", "2")}
                                            << QList<int>{0, 6, 0, 0, 6, 0};
        // The 702 fault is limited to one, so only the first id-3 request fails; the id-2 fault
        // keeps firing.
        QTest::newRow("two ids, two codes")
            << QList<rzdev::Fault>{rzdev::Fault::err(6).when("dir_id", "2"), rzdev::Fault::err(702, 1).when("dir_id", "3")}
            << QList<int>{0, 6, 702, 0, 6, 0};
        // nth counts only requests matching the value: the second request for id 1 is the fourth
        // overall.
        QTest::newRow("an id's second request")
            << QList<rzdev::Fault>{rzdev::Fault::err(4, 1).when("dir_id", "1").nth(2)} << QList<int>{0, 0, 0, 4, 0, 0};
        // Both target id 2; the later one replaces the earlier, so 4 appears where 6 would have.
        QTest::newRow("later fault for the same id replaces")
            << QList<rzdev::Fault>{rzdev::Fault::err(6).when("dir_id", "2"), rzdev::Fault::err(4).when("dir_id", "2")}
            << QList<int>{0, 4, 0, 0, 4, 0};
    }
    void faultsAimedAtTheNthRequestOrOneValue()
    {
        QFETCH(QList<rzdev::Fault>, faults);
        QFETCH(QList<int>, codes);
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        // Installed in list order, which decides which fault replaces which.
        for (const rzdev::Fault& fault : faults)
            service->setFault("dir/getlist", fault);
        CurlClient client(service.server());
        QList<int> got;
        for (const char* id : {"1", "2", "3", "1", "2", "3"}) {
            const CurlReply reply = client.post("http://api.rezmo.test/index.php?m=dir&a=getlist",
                                                CurlForm{{{"token", token}, {"dir_id", id}}, {}, {}});
            got << reply.json()["err_code"].asInt();
        }
        // Unfaulted requests for unknown folders answer "not found"; count those as passed.
        for (int& code : got)
            if (code == rzdev::errc::NotFound)
                code = 0;
        QCOMPARE(got, codes);
    }

    void stallHoldsUntilReleasedAndStopEndsIt_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("api request") << false;
        QTest::newRow("storage download") << true;
    }

    // A Stall fault holds the request at a gate: waitGateReached confirms it arrived, a 200 ms
    // wait shows no answer yet, and releaseGate lets it finish with 200. A second held request
    // must let stop return.
    void stallHoldsUntilReleasedAndStopEndsIt()
    {
        QFETCH(bool, download);
        TestService service;
        QVERIFY(service.isValid());
        std::string url = "http://api.rezmo.test/?a=get_now_time";
        std::string key = rzdev::endpoint::ServerTime;
        if (download) {
            const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
            const std::string fid = service->addFile(rzdev::DevServer::DefaultUid, "0", "s.bin", "stalled");
            CurlClient client(service.server());
            // Fetched before the fault is set, so this lookup is answered normally.
            url = client.post("http://api.rezmo.test/?m=file&a=get_file_info", CurlForm{{{"token", token}, {"fid", fid}}, {}, {}})
                      .json()["data"]["s3_url"].asString();
            key = rzdev::endpoint::StorageDownload;
        }
        service->setFault(key, rzdev::Fault::of(rzdev::Fault::Stall));
        auto request = [&] {
            // Each background request builds its own CurlClient, since one client keeps the reply
            // and output file of its current call in members.
            return std::async(std::launch::async, [&] {
                CurlClient client(service.server());
                // An empty CurlForm makes the api request a POST with an empty body.
                return download ? client.get(url) : client.post(url, CurlForm{});
            });
        };
        auto first = request();
        QVERIFY(service->waitGateReached(10'000));
        QCOMPARE(first.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        service->releaseGate();
        const CurlReply released = first.get();
        QCOMPARE(released.status, 200L);
        if (download)
            QCOMPARE(released.body, std::string("stalled"));

        auto second = request();
        QVERIFY(service->waitGateReached(10'000));
        service->stop();  // must not hang on the held request
        // Only waits for the thread; the result is not checked because stop may end the request in
        // any way.
        second.get();
    }

    // A held answer: the service has done the work while the client still waits to hear of it.
    void stallAnswerHoldsTheAnswerToWorkDone()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string uid = rzdev::DevServer::DefaultUid;
        const std::string token = service->issueToken(uid);
        // StallAnswer holds the answer after the work is done, once: the folder already exists at
        // the gate.
        service->setFault("dir/create_dir", rzdev::Fault::of(rzdev::Fault::StallAnswer, 1));
        auto made = std::async(std::launch::async, [&] {
            CurlClient client(service.server());
            return client.post("http://api.rezmo.test/?m=dir&a=create_dir",
                               CurlForm{{{"token", token}, {"create_name", "held"}, {"parent_id", "0"}}, {}, {}});
        });
        QVERIFY(service->waitGateReached(10'000));
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* held = disk.folder("0", "held");
        QVERIFY(held);
        QCOMPARE(made.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        service->releaseGate();
        const CurlReply reply = made.get();
        QCOMPARE(reply.status, 200L);
        // The id in the released answer matches the folder seen while the answer was held; held
        // points into the local disk copy, which is still alive.
        QCOMPARE(reply.json()["data"]["dir_id"].asString(), held->id);
    }

    // The log keeps method, path, query, part order and, for a file part, its name, hash and size.
    // A normal request is not marked as proxied; one sent through the server as a proxy uses the
    // absolute URL form yet still logs path "/".
    void logRecordsPartsInOrderAndProxyUse()
    {
        TestService service;
        QVERIFY(service.isValid());
        CurlClient client(service.server());
        // The file part comes last because perform adds it after the fields, giving the order
        // testProxy, b, file.
        client.post("http://api.rezmo.test/?a=report", CurlForm{{{"testProxy", "helloRezmo"}, {"b", "2"}},
                                                                service.makeFile("f.txt", "abc").toStdString(), "f.txt"});
        const auto logged = service->requests(rzdev::endpoint::Report);
        QCOMPARE(logged.size(), size_t(1));
        const rzdev::LoggedRequest& r = logged.front();
        QCOMPARE(r.method, std::string("POST"));
        QCOMPARE(r.path, std::string("/"));
        QCOMPARE(r.query.find("a")->second, std::string("report"));
        QCOMPARE(r.partNames(), (std::vector<std::string>{"testProxy", "b", "file"}));
        QCOMPARE(r.parts[0].value, std::string("helloRezmo"));
        QCOMPARE(r.parts[2].filename, std::string("f.txt"));
        QCOMPARE(r.parts[2].sha1, std::string("a9993e364706816aba3e25717850c26c9cd0d89d"));
        QCOMPARE(r.parts[2].size, uint64_t(3));
        QVERIFY(!r.viaProxy);
        // The Host header carries the name from the URL, not the loopback address connected to.
        QCOMPARE(r.header("host"), std::string("api.rezmo.test"));

        // A proxy that keeps the absolute form.
        CURL* curl = curl_easy_init();
        // Pointing the proxy at the server's own HTTP port makes libcurl send the absolute URL in
        // the request line.
        const std::string proxy = "http://127.0.0.1:" + std::to_string(service->httpPort());
        curl_easy_setopt(curl, CURLOPT_URL, "http://api.rezmo.test/?a=report");
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        // The unary plus turns the captureless lambda into a plain function pointer, which the
        // variadic setopt needs; the body is discarded.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
        QCOMPARE(curl_easy_perform(curl), CURLE_OK);
        curl_easy_cleanup(curl);
        const auto proxied = service->requests(rzdev::endpoint::Report);
        // The log now holds both report requests, the proxied one last.
        QCOMPARE(proxied.size(), size_t(2));
        QVERIFY(proxied.back().viaProxy);
        QCOMPARE(proxied.back().path, std::string("/"));
    }
};

RZ_TEST_MAIN(TestFaults)
#include "test_faults.moc"
