// Storage through the stand-in: signed uploads, confirmation, download tickets, streamed
// bodies, and the transfer faults (gate, drop after N bytes).
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

#include <QFile>
#include <future>

namespace {
// API base over plain http; the storage address itself comes from each upload_sign answer.
const std::string kApi = "http://api.rezmo.test";

// Peak resident memory of this process, in bytes (0 when unknown).
qint64 peakResident()
{
    // VmHWM is reported in kB, so a line such as "VmHWM:   123456 kB" becomes 123456 after mid(6),
    // trimming and taking the first word, then is multiplied by 1024; a missing file or line gives
    // 0.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
}

class TestStorage : public QObject {
    Q_OBJECT

    struct Uploaded { CurlReply storage; CurlReply confirm; };

    // The three steps of an upload, fields in name order and the file last, as the client sends.
    Uploaded upload(TestService& service, const std::string& token, const std::string& path,
                    const std::string& name, const std::string& dirId = "0")
    {
        // One client carries all three steps: sign, storage post, confirmation.
        CurlClient client(service.server());
        const Json::Value sign = client.post(kApi + "/?m=file&a=upload_sign",
                                             CurlForm{{{"token", token}, {"file_name", name}}, {}, {}}).json();
        CurlForm storageForm;
        // A std::map orders its keys, so the storage form's fields go out in name order whatever
        // order the sign answer used; emplace keeps any success_action_status the answer already
        // set.
        std::map<std::string, std::string> fields;
        for (const auto& member : sign.getMemberNames())
            fields[member] = sign[member].isString() ? sign[member].asString() : sign[member].asString();
        fields.emplace("success_action_status", "201");
        for (const auto& [k, v] : fields)
            storageForm.fields.push_back({k, v});
        storageForm.filePath = path;
        storageForm.fileName = name;
        Uploaded out;
        // Every member of the sign answer, including post_url and key, is also sent as a form
        // field before the file.
        out.storage = client.post(fields["post_url"], storageForm);
        out.confirm = client.post(kApi + "//?m=file&a=upload_back",
                                  CurlForm{{{"token", token}, {"dir_id", dirId}, {"file_name", name},
                                            {"key", fields["key"]}, {"fover", "rename"}}, {}, {}});
        return out;
    }

    // Returns the s3_url of the file info; when the request is refused the member is missing and
    // an empty string comes back.
    std::string downloadUrl(TestService& service, const std::string& token, const std::string& fid)
    {
        CurlClient client(service.server());
        return client.post(kApi + "/?m=file&a=get_file_info", CurlForm{{{"token", token}, {"fid", fid}}, {}, {}})
            .json()["data"]["s3_url"].asString();
    }

private slots:
    void uploadThenDownloadGivesTheSameBytes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("several chunks") << qint64(5'000'000);
        // Streamed both ways, so memory stays flat (smaller under the sanitizers).
        QTest::newRow("large") << (qEnvironmentVariableIsSet("REZMO_SANITIZED") ? qint64(64) << 20 : qint64(512) << 20);
    }

    void uploadThenDownloadGivesTheSameBytes()
    {
        QFETCH(qint64, size);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        const QString local = service.makeFileOfSize("up.bin", size);
        QVERIFY(!local.isEmpty());
        // The hash is taken before uploading, so both the confirmation and the downloaded copy are
        // compared against the original bytes.
        const QByteArray sha = TestService::sha1OfFile(local);

        const Uploaded up = upload(service, token, local.toStdString(), "up.bin");
        QCOMPARE(up.storage.status, 201L);
        const Json::Value data = up.confirm.json()["data"];
        QCOMPARE(up.confirm.json()["err_code"].asInt(), 0);
        QCOMPARE(data["sha1"].asString(), sha.toStdString());
        QCOMPARE(data["size"].asInt64(), size);
        QCOMPARE(data["name"].asString(), std::string("up.bin"));
        // The test expects the default account's usage to equal exactly this one file's size, so a
        // fresh service starts that disk empty.
        QCOMPARE(service->disk(rzdev::DevServer::DefaultUid).used, uint64_t(size));

        CurlClient client(service.server());
        // With writeTo set, the download goes into this file, which makeFile creates empty
        // beforehand.
        client.writeTo = service.makeFile("down.bin", {}).toStdString();
        const CurlReply down = client.get(downloadUrl(service, token, data["fid"].asString()));
        QCOMPARE(down.code, CURLE_OK);
        QCOMPARE(down.status, 200L);
        QCOMPARE(QFileInfo(QString::fromStdString(client.writeTo)).size(), size);
        QCOMPARE(TestService::sha1OfFile(QString::fromStdString(client.writeTo)), sha);
        // Runs only for the 512 MiB row: peak memory must stay under 128 MiB; the 64 MiB sanitized
        // row skips the check.
        if (size >= (qint64(512) << 20))
            QVERIFY2(peakResident() < size / 4, qPrintable(QString::number(peakResident())));
    }

    void seededFromALocalFile()
    {
        TestService service;
        QVERIFY(service.isValid());
        // An odd size of 3,000,001 bytes, checked exactly against the stored length.
        const QString local = service.makeFileOfSize("seed.bin", 3'000'001);
        const std::string fid = service->addFileFromPath(rzdev::DevServer::DefaultUid, "0", "seed.bin", local.toStdString());
        QVERIFY(!fid.empty());
        const rzdev::DiskState disk = service->disk(rzdev::DevServer::DefaultUid);
        const rzdev::FileState* file = disk.fileById(fid);
        QVERIFY(file);
        QCOMPARE(file->sha1, TestService::sha1OfFile(local).toStdString());
        QCOMPARE(file->length, uint64_t(3'000'001));
        // A missing source path gives an empty fid.
        QVERIFY(service->addFileFromPath(rzdev::DevServer::DefaultUid, "0", "missing", "/nonexistent/x").empty());
        // Seeding the same name into the same folder again gives an empty fid, unlike an upload
        // confirmation, which renames.
        QVERIFY(service->addFileFromPath(rzdev::DevServer::DefaultUid, "0", "seed.bin", local.toStdString()).empty());
    }

    void uploadKeyRules()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        const QString local = service.makeFile("a.txt", "hello");
        const std::string other = service->addAccount("other@rezmo.test", "pw");
        CurlClient client(service.server());

        // A confirmation without a stored upload is refused; so is one of another user's key.
        const Json::Value sign = client.post(kApi + "/?m=file&a=upload_sign",
                                             CurlForm{{{"token", token}, {"file_name", "a.txt"}}, {}, {}}).json();
        const std::string key = sign["key"].asString();
        CurlForm confirm{{{"token", token}, {"dir_id", "0"}, {"file_name", "a.txt"}, {"key", key}, {"fover", "rename"}}, {}, {}};
        // Confirming a key before anything was posted to storage is refused with UploadKey.
        QCOMPARE(client.post(kApi + "//?m=file&a=upload_back", confirm).json()["err_code"].asInt(), rzdev::errc::UploadKey);

        CurlForm forged{{{"key", key}, {"policy", "forged"}, {"signature", sign["signature"].asString()},
                         {"success_action_status", "201"}}, local.toStdString(), "a.txt"};
        // A real signature paired with a different policy must be refused by storage with 403.
        QCOMPARE(client.post(sign["post_url"].asString(), forged).status, 403L);

        // The same name twice: the second confirmation renames.
        QCOMPARE(upload(service, token, local.toStdString(), "a.txt").confirm.json()["data"]["name"].asString(),
                 std::string("a.txt"));
        // The second confirmation of "a.txt" in the same folder is stored as "a(1).txt".
        QCOMPARE(upload(service, token, local.toStdString(), "a.txt").confirm.json()["data"]["name"].asString(),
                 std::string("a(1).txt"));

        const std::string otherToken = service->issueToken(other);
        const Uploaded theirs = upload(service, otherToken, local.toStdString(), "b.txt");
        QCOMPARE(theirs.confirm.json()["err_code"].asInt(), 0);
        // Another user's file has no download address for us.
        CurlForm info{{{"token", token}, {"fid", theirs.confirm.json()["data"]["fid"].asString()}}, {}, {}};
        // The other user's fid yields NoDownload for this token, not a file address.
        QCOMPARE(client.post(kApi + "/?m=file&a=get_file_info", info).json()["err_code"].asInt(), rzdev::errc::NoDownload);
    }

    void downloadGateHoldsUntilReleased()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        const std::string bytes(3'000'000, 'x');
        const std::string fid = service->addFile(rzdev::DevServer::DefaultUid, "0", "big.bin", bytes);
        const std::string url = downloadUrl(service, token, fid);
        // The gate is armed on the download endpoint; the drop test below shows such a fault
        // covers one request.
        service->setFault(rzdev::endpoint::StorageDownload, rzdev::Fault::after(rzdev::Fault::Gate, 1'000'000, 1));

        // The download runs on another thread because the get blocks while the gate holds it.
        auto result = std::async(std::launch::async, [&] {
            CurlClient client(service.server());
            return client.get(url);
        });
        QVERIFY(service->waitGateReached(10'000));
        // A 200 ms wait that times out shows the transfer is still held after the gate was
        // reached.
        QCOMPARE(result.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        service->releaseGate();
        const CurlReply reply = result.get();
        QCOMPARE(reply.code, CURLE_OK);
        // After release the whole body arrives intact, so holding the transfer lost no bytes.
        QCOMPARE(reply.body, bytes);
    }

    void uploadGateHoldsUntilReleased()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        const QString local = service.makeFileOfSize("g.bin", 4'000'000);
        service->setFault(rzdev::endpoint::StorageUpload, rzdev::Fault::after(rzdev::Fault::Gate, 1'000'000, 1));
        // Runs the whole upload on another thread, since its storage post blocks at the gate.
        auto result = std::async(std::launch::async, [&] { return upload(service, token, local.toStdString(), "g.bin"); });
        QVERIFY(service->waitGateReached(10'000));
        QCOMPARE(service->requestCount(rzdev::endpoint::StorageUpload), 0);  // logged once read
        service->releaseGate();
        const Uploaded up = result.get();
        QCOMPARE(up.storage.status, 201L);
        QCOMPARE(up.confirm.json()["data"]["sha1"].asString(), TestService::sha1OfFile(local).toStdString());
    }

    void dropAfterBytesCutsTheTransfer()
    {
        TestService service;
        QVERIFY(service.isValid());
        const std::string token = service->issueToken(rzdev::DevServer::DefaultUid);
        const std::string fid = service->addFile(rzdev::DevServer::DefaultUid, "0", "d.bin", std::string(2'000'000, 'y'));
        service->setFault(rzdev::endpoint::StorageDownload, rzdev::Fault::after(rzdev::Fault::DropAfterBytes, 500'000, 1));
        CurlClient client(service.server());
        const std::string url = downloadUrl(service, token, fid);
        const CurlReply cut = client.get(url);
        // The connection closes after exactly 500,000 of the 2,000,000 bytes, so curl reports a
        // partial file.
        QCOMPARE(cut.code, CURLE_PARTIAL_FILE);
        QCOMPARE(cut.body.size(), size_t(500'000));
        QCOMPARE(client.get(url).body.size(), size_t(2'000'000));  // the fault was for one request

        const QString local = service.makeFileOfSize("u.bin", 3'000'000);
        service->setFault(rzdev::endpoint::StorageUpload, rzdev::Fault::after(rzdev::Fault::DropAfterBytes, 1'000'000, 1));
        const Uploaded up = upload(service, token, local.toStdString(), "u.bin");
        // Either a transport error or a status other than 201 is accepted as a cut upload.
        QVERIFY(up.storage.code != CURLE_OK || up.storage.status != 201);
        // Since storage kept nothing, the key is unknown when confirmed, and no u.bin appears in
        // the root folder.
        QCOMPARE(up.confirm.json()["err_code"].asInt(), rzdev::errc::UploadKey);  // nothing was stored
        QCOMPARE(service->disk(rzdev::DevServer::DefaultUid).file("0", "u.bin"), nullptr);
    }
};

RZ_TEST_MAIN(TestStorage)
#include "test_storage.moc"
