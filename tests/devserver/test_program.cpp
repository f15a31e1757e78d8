// The rezmo-devserver program and its demo content.
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QSettings>
#include <set>

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void demoContent()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        std::string password;
        // seedDemo returns the demo user's uid and writes that account's password through the
        // pointer.
        const std::string uid = service->seedDemo(&password);
        QVERIFY(!uid.empty());
        QVERIFY(password.size() >= 8);
        const rzdev::DiskState disk = service->disk(uid);
        // Nested folders: some folder's parent is itself a folder.
        QVERIFY(std::any_of(disk.folders.begin(), disk.folders.end(), [&](const rzdev::FolderState& f) {
            // A pid of "0" marks a top-level folder, so any other pid means the folder sits inside
            // another.
            return f.pid != "0";
        }));
        std::set<std::string> types;
        for (const auto& f : disk.files)
            types.insert(f.name.substr(f.name.rfind('.') + 1));
        QVERIFY(types.size() >= 5);
        QVERIFY(disk.recycle.size() >= 2);
        QVERIFY(std::any_of(disk.recycle.begin(), disk.recycle.end(), [](const rzdev::RecycleState& e) { return e.isDir; }));

        CurlClient client(service.server());
        // Lists the categories under a parent id over plain http and returns the data array; "0"
        // asks for the top level.
        auto categories = [&](const std::string& pid) {
            return client.post("http://api.rezmo.test/?m=cate&a=getList", CurlForm{{{"cuid", uid}, {"pid", pid}}, {}, {}})
                .json()["data"];
        };
        const Json::Value top = categories("0");
        QCOMPARE(top.size(), 2u);
        for (const auto& cat : top)
            QVERIFY(categories(cat["id"].asString()).size() >= 2);
        const Json::Value hot = client.post("http://api.rezmo.test/?m=file&a=hot",
                                            CurlForm{{{"cuid", uid}, {"page_no", "1"}, {"page_size", "50"}, {"cid", "0"}}, {}, {}})
                                    .json()["data"];
        // total arrives as a string and is parsed with stoi; with at least 100 items and a page
        // size of 50, page 1 must come back full.
        QVERIFY(std::stoi(hot["total"].asString()) >= 100);
        QCOMPARE(hot["items"].size(), 50u);
    }

    void programServesUntilTerminated()
    {
        // With REZMO_BIN_DIR unset, the path collapses to "/rezmo-devserver" and the existence
        // check fails with that path as its message.
        const QString program = qEnvironmentVariable("REZMO_BIN_DIR") + "/rezmo-devserver";
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        QTemporaryDir dir;
        const QString ini = dir.filePath("service.ini");
        QProcess process;
        process.start(program, {"--demo", "--data", dir.filePath("data"), "--write-config", ini});
        QVERIFY(process.waitForStarted());
        QMap<QString, QString> printed;
        // Reads stdout until a "ready" line appears; each "key: value" line is stored by key, so
        // "https port: 44321" gives printed["https port"] = "44321", while a line with no ": " is
        // stored whole with an empty value; each wait is limited to 10 seconds.
        while (!printed.contains("ready")) {
            if (!process.canReadLine())
                QVERIFY2(process.waitForReadyRead(10'000), "no output");
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                const int colon = line.indexOf(": ");
                printed[colon < 0 ? line : line.left(colon)] = colon < 0 ? QString() : line.mid(colon + 2);
            }
        }
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup("Service");
        const QStringList connectTo = settings.value("ConnectTo").toStringList();
        // Entries use curl's HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT form, so the API's port 443
        // is routed to the loopback port the program printed.
        QCOMPARE(connectTo.size(), 3);
        QVERIFY(connectTo.contains("api.rezmo.test:443:127.0.0.1:" + printed["https port"]));

        // Sign in with the printed demo account, using only what the config file says.
        const std::string account = printed["demo account"].toStdString();
        const std::string password = printed["demo password"].toStdString();
        const std::string appKey = settings.value("AppKey").toString().toStdString();
        // The signature base lists account, appkey, password and time in name order joined by '&',
        // then is HMAC-SHA256 keyed with AppSecret and hex-encoded.
        const std::string base = "account=" + account + "&appkey=" + appKey + "&password=" + password + "&time=1";
        const std::string signature = QMessageAuthenticationCode::hash(QByteArray::fromStdString(base),
            settings.value("AppSecret").toString().toUtf8(), QCryptographicHash::Sha256).toHex().toStdString();
        CURL* curl = curl_easy_init();
        curl_slist* hosts = nullptr;
        for (const QString& entry : connectTo)
            hosts = curl_slist_append(hosts, entry.toUtf8().constData());
        curl_mime* mime = curl_mime_init(curl);
        // The parts go in the same order the token test's signed form uses; that test shows that
        // swapping two fields is refused.
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"account", account}, {"password", password}, {"appkey", appKey}, {"time", "1"}, {"signature", signature}}) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.c_str(), CURL_ZERO_TERMINATED);
        }
        std::string body;
        const std::string ca = settings.value("CaFile").toString().toStdString();
        curl_easy_setopt(curl, CURLOPT_URL, "https://api.rezmo.test/?m=auth&a=get_token");
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, hosts);
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // The unary plus turns the captureless lambda into a plain function pointer, which the
        // variadic curl_easy_setopt needs; returning s * n tells curl every byte was taken.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* b) {
            static_cast<std::string*>(b)->append(d, s * n);
            return s * n;
        });
        const CURLcode rc = curl_easy_perform(curl);
        // Everything is freed before the checks, because a failing QCOMPARE returns from the test
        // at once and would otherwise leak the handle, list and form.
        curl_mime_free(mime);
        curl_slist_free_all(hosts);
        curl_easy_cleanup(curl);
        QCOMPARE(rc, CURLE_OK);
        QVERIFY2(body.find("\"err_code\":0") != std::string::npos, body.c_str());
        QVERIFY(body.find("\"token\"") != std::string::npos);

        // The program must stop on terminate with a normal exit and code 0, not through a crash or
        // a timeout.
        process.terminate();
        QVERIFY(process.waitForFinished(10'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    void badOptionsAreRefused()
    {
        QProcess process;
        process.start(qEnvironmentVariable("REZMO_BIN_DIR") + "/rezmo-devserver", {"--http-port", "notaport"});
        QVERIFY(process.waitForFinished(10'000));
        // A port that is not a number must end the program with exit code 2.
        QCOMPARE(process.exitCode(), 2);
    }
};

RZ_TEST_MAIN(TestProgram)
#include "test_program.moc"
