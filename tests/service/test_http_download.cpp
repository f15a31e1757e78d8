// Storage download end to end through the stand-in: the address requests, the GET streamed into
// a temporary file in the target folder, progress, stops, and what failures leave behind.
#include "CTaskDispModel.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QScopeGuard>
#include <QRegularExpression>
#include <future>

using rzdev::Fault;
using rzresult::kDownloadFailed;
using rzresult::kHttpOk;
using rzresult::kNoAnswer;
using rzresult::kNoDownloadAddress;

namespace {
const qint64 kFileBytes = 3000000;  // shows as "2.86102M"
// 1 MiB, the point at which the scripted download faults act, well before the end of the
// 3000000-byte body.
const uint64_t kGateBytes = 1 << 20;

// Reads a copy of the model's download rows; a missing key yields a default item, so its fields
// compare as defaults.
_TaskDispModelItem downloadRow(const QString& key)
{
    CTaskDispModel::TaskDispMap rows;
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(rows);
    return rows.count(key) ? rows[key] : _TaskDispModelItem();
}

// Lists hidden entries too, sorted by name, so any leftover temporary file shows up in
// comparisons.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
}  // namespace

// Downloads one seeded file through address requests and GetFileWithCurl, checking the progress
// rows in CTaskDispModel and what is left in a fresh folder per test.
class TestHttpDownload : public ServiceTest {
    Q_OBJECT

private slots:
    // Builds a kFileBytes file locally and stores the same bytes in the user's root; fid is shared
    // by every test. It stops early if the base setup failed.
    void initTestCase()
    {
        ServiceTest::initTestCase();
        if (QTest::currentTestFailed())
            return;
        const QString local = service.makeFileOfSize("source.bin", kFileBytes);
        QFile file(local);
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        fid = QString::fromStdString(service->addFile(uid, "0", "source.bin", content.toStdString()));
        QVERIFY(!fid.isEmpty());
    }

    void init()
    {
        ServiceTest::init();
        // Each test gets a new folder t1, t2, … so files left by one test cannot mix with the
        // next.
        target = QDir(service.localDir()).filePath(QString("t%1").arg(++folderNo));
        QVERIFY(QDir().mkpath(target));
        // An earlier download of the file that no failure may touch.
        QFile old(target + "/source.bin");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }

    void endToEnd()
    {
        QString url;
        // Asks for the storage address of fid; the test service answers with a plain http URL.
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileS3Url(fid, url), 0);
        QVERIFY(url.startsWith("http://"));
        // A row under key "1" lets the progress callback report for this download.
        CTaskDispModel::Instance()->InsertDownLoadItem("1", "source.bin", "", TaskType_DownLoad, TaskStatus_Taken);
        // Passed in as the target folder, dir comes back as the path of the written file.
        QString dir = target;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "source.bin", "1"), kHttpOk);

        QCOMPARE(QFileInfo(dir).absolutePath(), target);
        // The file is written as ten digits plus ".tmp" inside the target folder, not under the
        // requested name.
        QVERIFY(QRegularExpression("^[0-9]{10}\\.tmp$").match(QFileInfo(dir).fileName()).hasMatch());
        QCOMPARE(TestService::sha1OfFile(dir), TestService::sha1OfFile(service.localDir() + "/source.bin"));
        const _TaskDispModelItem row = downloadRow("1");
        // A finished download reports progress 1.0, and the size text comes from 3000000 bytes:
        // 3000000 / 1048576 = 2.86102M.
        QCOMPARE(row.progress, 1.0f);
        QCOMPARE(row.sizeText, QString("2.86102M"));
        // The new file sits next to the earlier source.bin, which is not replaced.
        QCOMPARE(entriesOf(target), QStringList({QFileInfo(dir).fileName(), "source.bin"}));
    }

    void addressAnswers_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("url");
        for (bool shared : {false, true}) {
            const QByteArray tag = shared ? "shared " : "own ";
            // s3_url is copied into the output; a data object without it overwrites the output
            // with "" and still returns 0.
            QTest::newRow(tag + "address") << shared << QByteArray(R"({"data":{"s3_url":"s3"}})") << 0 << "s3";
            QTest::newRow(tag + "no address") << shared << QByteArray(R"({"data":{}})") << 0 << "";
            // err_code 900 gives kNoDownloadAddress and leaves the output alone, even though data
            // carries an address.
            QTest::newRow(tag + "900") << shared << QByteArray(R"({"err_code":900,"data":{"s3_url":"x"}})")
                                       << kNoDownloadAddress << "before";
            QTest::newRow(tag + "not json") << shared << QByteArray("<html>") << kNoAnswer << "before";
        }
    }

    void addressAnswers()
    {
        QFETCH(bool, shared);
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, url);
        const char* endpoint = shared ? "file/get_file_info_anon" : "file/get_file_info";
        service->setFault(endpoint, Fault::raw(body.toStdString()));
        QString out = "before";
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        // The shared form sends the file id together with its owner's uid.
        QCOMPARE(shared ? http->GetShareFileS3Url("5", "10002", out) : http->GetFileS3Url("5", out), result);
        QCOMPARE(out, url);
        const auto logged = service->requests(endpoint);
        QCOMPARE(logged.back().part("fid")->value, std::string("5"));
        if (shared)
            QCOMPARE(logged.back().part("uid")->value, std::string("10002"));
    }

    // Both address requests renew an expired token and tell whether that got a new one.
    void addressRenewal_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("answer");        // err_code of the address request
        QTest::addColumn<QString>("renewal");   // what the token request does
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<int>("tokenRequests");
        for (bool shared : {false, true}) {
            const QByteArray tag = shared ? "shared " : "own ";
            QTest::newRow(tag + "702, renewal works") << shared << 702 << "works" << true << 1;
            QTest::newRow(tag + "702, renewal refused") << shared << 702 << "refused" << false << 1;
            QTest::newRow(tag + "702, renewal unanswered") << shared << 702 << "no answer" << false << 1;
            QTest::newRow(tag + "900: nothing renewed") << shared << 900 << "works" << false << 0;
        }
    }

    void addressRenewal()
    {
        QFETCH(bool, shared);
        QFETCH(int, answer);
        QFETCH(QString, renewal);
        QFETCH(bool, renewed);
        QFETCH(int, tokenRequests);
        // The guard clears the scripted answers and signs in again even when a comparison ends the
        // test early, since these rows change the token state.
        const auto signInAgain = qScopeGuard([this] {
            service->clearFaults();
            SignedIn::signIn(service);
        });
        // Only the first address answer carries this err_code.
        service->setFault(shared ? "file/get_file_info_anon" : "file/get_file_info", Fault::err(answer, 1));
        if (renewal == "refused")
            service->setFault(rzdev::endpoint::Token, Fault::err(1001));
        else if (renewal == "no answer")
            service->setFault(rzdev::endpoint::Token, Fault::of(Fault::EmptyBody));
        QString url = "before";
        // Starts at the opposite of the expected value, so the comparison proves the call wrote
        // it.
        bool told = !renewed;
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        // The address call returns the err_code itself (702 or 900) and never writes the URL.
        QCOMPARE(shared ? http->GetShareFileS3Url("5", "10002", url, &told) : http->GetFileS3Url(fid, url, &told),
                 answer);
        QCOMPARE(told, renewed);
        QCOMPARE(url, QString("before"));
        // A 702 makes exactly one token request whatever the renewal does; a 900 makes none.
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), tokenRequests);
    }

    // Another user's public file, through its owner's uid.
    void sharedFile()
    {
        // A second account owns a hot file in a category under root "0", so the download goes
        // through the owner's uid, not the signed-in user's.
        const std::string owner = service->addAccount("owner@rezmo.test", "pw");
        const std::string cat = service->addHotCategory("0", "docs");
        const std::string hot = service->addHotFile(cat, owner, "hot.txt", "public bytes");
        QString url;
        QCOMPARE(RZHttpMgr::InitInstance()->GetShareFileS3Url(QString::fromStdString(hot),
                                                             QString::fromStdString(owner), url),
                 0);
        QString dir = target;
        // An empty task key means no progress row is looked up.
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "hot.txt", ""), kHttpOk);
        QFile file(dir);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("public bytes"));
    }

    // Every failure: not 200, no temporary file left, the earlier file untouched.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        // Drops and empty bodies give kDownloadFailed, while an HTTP error status is returned as
        // the result itself.
        QTest::newRow("dropped mid-body") << int(Fault::DropAfterBytes) << 0 << kDownloadFailed;
        QTest::newRow("dropped before the body") << int(Fault::Drop) << 0 << kDownloadFailed;
        QTest::newRow("empty 200") << int(Fault::EmptyBody) << 0 << kDownloadFailed;
        QTest::newRow("refused with 403") << int(Fault::HttpStatus) << 403 << 403;
        QTest::newRow("404 page") << int(Fault::HttpStatus) << 404 << 404;
    }

    void failures()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, result);
        // Each fault acts after kGateBytes of the body; the status is 0 except in the HTTP status
        // rows.
        Fault fault = Fault::after(Fault::Kind(kind), kGateBytes);
        fault.httpStatus = status;
        service->setFault(rzdev::endpoint::StorageDownload, fault);
        QString url;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileS3Url(fid, url), 0);
        QString dir = target;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "source.bin", ""), result);
        // Only the earlier file remains: the partial temporary file is gone and source.bin keeps
        // "earlier".
        QCOMPARE(entriesOf(target), QStringList({"source.bin"}));
        QFile old(target + "/source.bin");
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
    }

    void stopAtGate()
    {
        // The body stops after kGateBytes, once, so the stop can be sent while the transfer is
        // held mid-body.
        service->setFault(rzdev::endpoint::StorageDownload, Fault::after(Fault::Gate, kGateBytes, 1));
        CTaskDispModel::Instance()->InsertDownLoadItem("2", "source.bin", "", TaskType_DownLoad, TaskStatus_Taken);
        QString url;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileS3Url(fid, url), 0);
        QString dir = target;
        // The download blocks at the gate, so it runs on another thread while this one sends the
        // stops.
        auto running = std::async(std::launch::async, [&] {
            return RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "source.bin", "2");
        });
        // Waits up to 10000 ms for the body to reach the gate.
        QVERIFY(service->waitGateReached(10000));
        RZHttpMgr::InitInstance()->StopUpLoadTask("2");  // the other direction: no effect
        RZHttpMgr::InitInstance()->StopDownLoadTask("2");
        service->releaseGate();
        // After release the stop is seen and the download fails, leaving no temporary file.
        QCOMPARE(running.get(), kDownloadFailed);
        QCOMPARE(entriesOf(target), QStringList({"source.bin"}));

        // The stop was used up: the same key downloads again.
        dir = target;
        // dir is reset because the previous call may have rewritten it; this run succeeds, so the
        // download stop applied only once.
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "source.bin", "2"), kHttpOk);
        QString key = "2";
        QVERIFY(RZHttpMgr::GetUploadProcess(&key, 0, 0, 0, 0) != 0);  // the upload stop was kept
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("folderExists");
        // Schemes other than http are refused, and so is a real address whose target folder does
        // not exist.
        QTest::newRow("file scheme") << "file:///etc/hostname" << true;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/x" << true;
        QTest::newRow("no such folder") << "" << false;
    }

    void refusedTargets()
    {
        QFETCH(QString, url);
        QFETCH(bool, folderExists);
        // The missing-folder row gets a real address, so the folder is the only thing wrong.
        if (url.isEmpty())
            QCOMPARE(RZHttpMgr::InitInstance()->GetFileS3Url(fid, url), 0);
        QString dir = folderExists ? target : target + "/missing";
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileWithCurl(url, dir, "x", ""), kDownloadFailed);
        // A refused download creates nothing in target.
        QCOMPARE(entriesOf(target), QStringList({"source.bin"}));
    }

    // The size text and the stop check of the progress callback.
    void progressReports_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("sizeText");
        // Sizes from 1 MiB up use M (1048576 itself reads "1024K"), and there is no larger unit: 6
        // GiB reads "6144M".
        QTest::newRow("5 MiB") << 5242880.0 << "5M";
        QTest::newRow("3,000,000") << 3000000.0 << "2.86102M";
        QTest::newRow("1 MiB") << 1048576.0 << "1024K";
        QTest::newRow("1536") << 1536.0 << "1.5K";
        QTest::newRow("6 GiB") << 6442450944.0 << "6144M";
    }

    void progressReports()
    {
        QFETCH(double, total);
        QFETCH(QString, sizeText);
        CTaskDispModel* model = CTaskDispModel::Instance();
        model->InsertDownLoadItem("p", "n", "before", TaskType_DownLoad, TaskStatus_Taken);
        DownLoadFileData byKey{"n", "t", "p"};
        // A total of 0 returns 0 and leaves the row untouched.
        QCOMPARE(RZHttpMgr::GetDownloadProcess(&byKey, 0, 0, 0, 0), 0);
        QCOMPARE(downloadRow("p").sizeText, QString("before"));  // a total of 0 reports nothing
        // Half of the total sets progress to 0.5, and the size text is rebuilt from the total.
        QCOMPARE(RZHttpMgr::GetDownloadProcess(&byKey, total, total / 2, 0, 0), 0);
        QCOMPARE(downloadRow("p").sizeText, sizeText);
        QCOMPARE(downloadRow("p").progress, 0.5f);
        // Without a task key the name is the key.
        model->InsertDownLoadItem("by-name", "n", "", TaskType_DownLoad, TaskStatus_Taken);
        DownLoadFileData byName{"by-name", "t", ""};
        // The stop is registered under the name, which the callback uses as its key when the task
        // key is empty.
        RZHttpMgr::InitInstance()->StopDownLoadTask("by-name");
        // A pending stop makes the callback return nonzero, yet the row's progress is still
        // updated.
        QVERIFY(RZHttpMgr::GetDownloadProcess(&byName, total, 1, 0, 0) != 0);
        QVERIFY(downloadRow("by-name").progress > 0.0f);
        // The stop was used by the previous call, so this one returns 0.
        QCOMPARE(RZHttpMgr::GetDownloadProcess(&byName, total, 2, 0, 0), 0);
        model->EraseDownLoadItem("p");
        model->EraseDownLoadItem("by-name");
    }

private:
    // Bytes of the seeded file, read back in initTestCase.
    QByteArray content;
    // Id of the seeded file in the user's root.
    QString fid;
    // This test's folder, created fresh in init.
    QString target;
    // Counter behind the folder names t1, t2, …
    int folderNo = 0;
};

RZ_TEST_MAIN(TestHttpDownload)
#include "test_http_download.moc"
