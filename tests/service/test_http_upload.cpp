// Storage upload end to end through the stand-in: the signed form, the streamed multipart POST,
// progress into the task display, stops, refusals and the confirmation.
#include "CTaskDispModel.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <future>

using rzdev::Fault;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

namespace {
// 5,000,000 bytes, far past kGateBytes, so gated or dropped transfers are stopped mid-body rather
// than after it.
const qint64 kFileBytes = 5000000;
// 1 << 20 = 1,048,576 bytes into the storage POST, where gates and drops take effect.
const uint64_t kGateBytes = 1 << 20;

// Collects everything UploadFileToS3 writes back; result stays -1 only if neither call ran.
struct UploadOutcome {
    int result = -1;
    QString localPath, fid, sha1, size, ltime;
};

// Runs the two steps a caller needs: UpLoadSign fills the signed form fields, then UploadFileToS3
// posts the file and confirms it; a nonzero sign result is returned at once and leaves the outputs
// empty.
UploadOutcome upload(const QString& localPath, const QString& dirId, const QString& taskKey)
{
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    UploadOutcome out;
    out.localPath = localPath;
    std::map<QString, QString> fields;
    // UpLoadSign takes the path by reference, so a copy goes in and out.localPath keeps the local
    // path for the upload step, which replaces it with the server's name.
    QString path = localPath;
    out.result = http->UpLoadSign(path, fields);
    if (out.result != 0)
        return out;
    out.result = http->UploadFileToS3(fields, dirId, out.localPath, out.fid, out.sha1, out.size, out.ltime, taskKey);
    return out;
}

// Copies the model's upload rows and returns a default item for an unknown key, so a test can read
// a row it never inserted.
_TaskDispModelItem uploadRow(const QString& key)
{
    CTaskDispModel::TaskDispMap rows;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(rows);
    return rows.count(key) ? rows[key] : _TaskDispModelItem();
}
}  // namespace

class TestHttpUpload : public ServiceTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ServiceTest::initTestCase();
        // Without a running service there is nowhere to make the file, so setup stops here.
        if (QTest::currentTestFailed())
            return;
        // One big file made once and used by every test that needs a long transfer.
        bigFile = service.makeFileOfSize("big.bin", kFileBytes);
        QVERIFY(!bigFile.isEmpty());
    }

    void endToEnd()
    {
        const std::string folder = service->addFolder(uid, "0", "uploads");
        // The display row must exist under key "1" for progress reports from the upload with that
        // key to land in it.
        CTaskDispModel::Instance()->InsertUploadItem("1", bigFile, "", TaskType_UpLoad, TaskStatus_Taken);
        const UploadOutcome out = upload(bigFile, QString::fromStdString(folder), "1");
        QCOMPARE(out.result, 0);

        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FileState* stored = disk.fileById(out.fid.toStdString());
        QVERIFY(stored);
        QCOMPARE(stored->dirId, folder);
        QCOMPARE(QByteArray::fromStdString(stored->sha1), TestService::sha1OfFile(bigFile));
        QCOMPARE(out.sha1, QString::fromStdString(stored->sha1));
        QCOMPARE(out.size, QString::number(kFileBytes));
        QCOMPARE(out.ltime, QString::number(stored->ltime));
        QCOMPARE(out.localPath, QString("big.bin"));  // the server's name replaces the local path

        // The storage form: every signed field in name order, the status, the file last.
        const auto posts = service->requests(rzdev::endpoint::StorageUpload);
        QCOMPARE(int(posts.size()), 1);
        const std::vector<std::string> names = posts[0].partNames();
        // The signed fields arrive sorted by name, as a std::map keeps them, followed by the
        // status and the file part.
        QCOMPARE(names, std::vector<std::string>({"err_code", "key", "policy", "post_url", "signature",
                                                  "success_action_status", "file"}));
        QCOMPARE(posts[0].part("err_code")->value, std::string("0"));
        // 201 is the status the storage answer must carry for the upload to count as stored.
        QCOMPARE(posts[0].part("success_action_status")->value, std::string("201"));
        QCOMPARE(posts[0].parts.back().filename, std::string("big.bin"));
        QCOMPARE(posts[0].parts.back().size, uint64_t(kFileBytes));

        // The display row: the whole request body as size text, progress at the end.
        const _TaskDispModelItem row = uploadRow("1");
        QCOMPARE(row.progress, 1.0f);
        // The size text is the Content-Length of the whole multipart body, which is larger than
        // the file because of the form parts.
        QCOMPARE(row.sizeText, QString::fromStdString(posts[0].header("Content-Length")));

        const auto confirmations = service->requests("file/upload_back");
        QCOMPARE(int(confirmations.size()), 1);
        QCOMPARE(confirmations[0].path, std::string("//"));
        QCOMPARE(confirmations[0].partNames(),
                 std::vector<std::string>({"token", "dir_id", "file_name", "key", "fover"}));
        QCOMPARE(confirmations[0].part("fover")->value, std::string("rename"));
        // The confirmation names the stored object by the same key the storage form was signed
        // with.
        QCOMPARE(confirmations[0].part("key")->value, posts[0].part("key")->value);
    }

    // The same name again: the confirmation renames, and the caller learns the new name.
    void confirmationRenames()
    {
        const std::string folder = service->addFolder(uid, "0", "twice");
        // A non-ASCII name checks that the file name survives the form and the confirmation.
        const QString local = service.makeFile("名字.txt", "one");
        QCOMPARE(upload(local, QString::fromStdString(folder), "").result, 0);
        // Same local path, new content, so the second upload clashes by name in the same folder.
        service.makeFile("名字.txt", "two");
        const UploadOutcome second = upload(local, QString::fromStdString(folder), "");
        QCOMPARE(second.result, 0);
        QVERIFY(second.localPath != QString("名字.txt"));
        const rzdev::DiskState disk = service->disk(uid);
        QCOMPARE(QString::fromStdString(disk.fileById(second.fid.toStdString())->name), second.localPath);
        // The renamed entry holds the second content, so the first file was not overwritten.
        QCOMPARE(service->fileContent(second.fid.toStdString()), std::string("two"));
    }

    void signAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("fields");
        QTest::newRow("every member, integers in decimal, empty kept")
            << QByteArray("{\"err_code\":0,\"post_url\":\"http://s.test/u\",\"key\":\"k1\",\"n\":12,\"e\":\"\","
                          "\"o\":{\"x\":1}}")
            << 0 << "e= err_code=0 key=k1 n=12 o= post_url=http://s.test/u";
        QTest::newRow("no err_code") << QByteArray(R"({"key":"k"})") << 0 << "key=k pre=kept";
        // An answer member whose name is already in the map does not replace the caller's value.
        QTest::newRow("a name already there keeps its value") << QByteArray(R"({"pre":"new"})") << 0 << "pre=kept";
        QTest::newRow("error leaves the fields") << QByteArray(R"({"err_code":1006,"key":"k"})") << 1006
                                                 << "pre=kept";
        // Code 702 is reported as kTokenExpired and no new token is fetched.
        QTest::newRow("token expired, no renewal") << QByteArray(R"({"err_code":702})") << kTokenExpired << "pre=kept";
        QTest::newRow("not json") << QByteArray("<html>") << kNoAnswer << "pre=kept";
    }

    void signAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, fields);
        service->setFault("file/upload_sign", Fault::raw(body.toStdString()));
        std::map<QString, QString> out;
        // The "pre" entry is seeded for every row except the first, whose expected fields include
        // err_code and no pre.
        if (!fields.contains("err_code"))
            out["pre"] = "kept";
        QString path = "/some/folder/a.txt";
        QCOMPARE(RZHttpMgr::InitInstance()->UpLoadSign(path, out), result);
        QStringList got;
        for (const auto& [k, v] : out)
            got << k + "=" + v;
        QCOMPARE(got.join(' '), fields);
        // Only the last path segment, "a.txt", is sent as file_name.
        QCOMPARE(service->requests("file/upload_sign").back().part("file_name")->value, std::string("a.txt"));
        // No row triggers a token request, not even the expired-token one.
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), 0);
    }

    // A stop for the key aborts exactly that transfer at its next progress report.
    void stopAtGate()
    {
        // Holds the storage POST once kGateBytes have arrived, until the test releases it.
        service->setFault(rzdev::endpoint::StorageUpload, Fault::after(Fault::Gate, kGateBytes, 1));
        CTaskDispModel::Instance()->InsertUploadItem("2", bigFile, "", TaskType_UpLoad, TaskStatus_Taken);
        // The upload blocks at the gate, so it runs on its own thread while this one issues the
        // stops.
        auto running = std::async(std::launch::async, [this] { return upload(bigFile, "0", "2"); });
        QVERIFY(service->waitGateReached(10000));
        RZHttpMgr::InitInstance()->StopDownLoadTask("2");  // the other direction: no effect
        // The stop is checked at the transfer's next progress report, which comes after the gate
        // is released.
        RZHttpMgr::InitInstance()->StopUpLoadTask("2");
        service->releaseGate();
        const UploadOutcome out = running.get();
        // An aborted transfer gives kNoAnswer and is never confirmed.
        QCOMPARE(out.result, kNoAnswer);
        QCOMPARE(service->requestCount("file/upload_back"), 0);

        // The stop was used up; the next upload with that key runs through.
        QCOMPARE(upload(bigFile, "0", "2").result, 0);
        // The download stop stays for a download with that key; take it away.
        QVERIFY(RZHttpMgr::GetDownloadProcess(&downloadTwo, 0, 0, 0, 0) != 0);
    }

    // A key stopped while nothing carries it stops the first later transfer at once.
    void stopBeforeStart()
    {
        RZHttpMgr::InitInstance()->StopUpLoadTask("3");
        // The stop waits for its key: the first upload with "3" aborts at once, and since the stop
        // is then used up, the second one completes.
        QCOMPARE(upload(bigFile, "0", "3").result, kNoAnswer);
        QCOMPARE(service->requestCount("file/upload_back"), 0);
        QCOMPARE(upload(bigFile, "0", "3").result, 0);
    }

    void storageFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        // A refusing status is returned as the result; 204 is also returned because only 201
        // counts as stored; a dropped connection gives kNoAnswer.
        QTest::newRow("refused with 403") << int(Fault::HttpStatus) << 403 << 403;
        QTest::newRow("204 is not stored") << int(Fault::HttpStatus) << 204 << 204;
        QTest::newRow("connection dropped mid-upload") << int(Fault::DropAfterBytes) << 0 << kNoAnswer;
    }

    void storageFailures()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, result);
        Fault fault = Fault::after(Fault::Kind(kind), kGateBytes);
        // The status the storage POST answers with once the fault takes effect.
        fault.httpStatus = status;
        service->setFault(rzdev::endpoint::StorageUpload, fault);
        QCOMPARE(upload(bigFile, "0", "").result, result);
        // None of these failures reach the confirmation step.
        QCOMPARE(service->requestCount("file/upload_back"), 0);
    }

    void missingLocalFile()
    {
        // An absent local file ends the upload with kNoAnswer before anything is confirmed.
        QCOMPARE(upload(service.localDir() + "/absent.bin", "0", "").result, kNoAnswer);
        QCOMPARE(service->requestCount("file/upload_back"), 0);
    }

    // A storage address that is not http or https is never fetched.
    void storageUrlOnlyHttp()
    {
        std::map<QString, QString> fields{{"post_url", "file://" + bigFile}};
        QString local = bigFile, fid, sha1, size, ltime;
        QCOMPARE(RZHttpMgr::InitInstance()->UploadFileToS3(fields, "0", local, fid, sha1, size, ltime, ""), kNoAnswer);
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("outputs");
        QTest::newRow("integers as decimal text")
            << QByteArray(R"({"data":{"fid":"9","sha1":"ab","name":"n.txt","size":6000000000,"ltime":1765000000}})")
            << 0 << "n.txt 9 ab 6000000000 1765000000";
        QTest::newRow("size as text reads as 0")
            << QByteArray(R"({"data":{"fid":"9","sha1":"ab","name":"n.txt","size":"12","ltime":1}})") << 0
            << "n.txt 9 ab 0 1";
        // On an error code the outputs keep their old values even when data is present.
        QTest::newRow("error leaves the outputs") << QByteArray(R"({"err_code":6,"data":{"fid":"9"}})") << 6
                                                  << "a.txt f s z t";
        QTest::newRow("no answer") << QByteArray("") << kNoAnswer << "a.txt f s z t";
    }

    void confirmationAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, outputs);
        // An empty row body means the confirmation answers with no body at all.
        service->setFault("file/upload_back",
                          body.isEmpty() ? Fault::of(Fault::EmptyBody) : Fault::raw(body.toStdString()));
        QString name = "/local/a.txt", fid = "f", sha1 = "s", size = "z", ltime = "t";
        const QString url = "http://api.rezmo.test//?m=file&a=upload_back";
        QCOMPARE(RZHttpMgr::InitInstance()->CurlCheckFileToS3(url, "0", name, "key", fid, sha1, size, ltime), result);
        // On failure the name output is not rewritten, so it still holds the local path; trimming
        // it to its last segment lets the failure rows share the expected "a.txt".
        if (result != 0)
            name = name.mid(name.lastIndexOf('/') + 1);
        QCOMPARE(QStringList({name, fid, sha1, size, ltime}).join(' '), outputs);
        // As with signing, only the file name part of the local path is sent.
        QCOMPARE(service->requests("file/upload_back").back().part("file_name")->value, std::string("a.txt"));
    }

    void progressReports()
    {
        CTaskDispModel* model = CTaskDispModel::Instance();
        // The row starts with the size text "size", so an untouched row is easy to tell apart.
        model->InsertUploadItem("4", "x", "size", TaskType_UpLoad, TaskStatus_Taken);
        QString key = "4";
        QCOMPARE(RZHttpMgr::GetUploadProcess(&key, 0, 0, 0, 0), 0);  // a total of 0 reports nothing
        QCOMPARE(uploadRow("4").sizeText, QString("size"));
        // A report of 1,250,000 out of 5,000,000 sets progress to 1250000 / 5000000 = 0.25 and the
        // size text to the total, "5000000".
        QCOMPARE(RZHttpMgr::GetUploadProcess(&key, 0, 0, 5000000, 1250000), 0);
        QCOMPARE(uploadRow("4").progress, 0.25f);
        QCOMPARE(uploadRow("4").sizeText, QString("5000000"));
    }

private:
    QString bigFile;
    // Built with "2" to match the key stopAtGate stops for downloads, so that test can consume
    // that stop.
    DownLoadFileData downloadTwo{"n", "t", "2"};
};

RZ_TEST_MAIN(TestHttpUpload)
#include "test_http_upload.moc"
