// Requests across kept-alive connections that the service has just closed on its own (no
// "Connection: close"): a request that died on a reused connection before any byte of its
// answer runs once more on a fresh one, so the tree load, an upload and a download get through;
// a request that had part of an answer, or died on a fresh connection, is not repeated.
#include "CRZDataMgr.h"
#include "RZAnswerSource.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <atomic>
#include <future>
#include <mutex>
#include <set>

using rzdev::Fault;
using rzresult::kHttpOk;
using rzresult::kNoAnswer;
using rzresult::kOk;

namespace {
constexpr int kIdleCloseMs = 30;
constexpr int kCloseWaitMs = 20000;  // only a bound for a hang
constexpr qint64 kUploadBytes = qint64(24) << 20;  // far more than the sockets buffer

// The race of a real server's idle close, made certain: once the client has picked a kept-alive
// connection and found it alive, it waits until the stand-in has closed that connection, then
// sends into it. Fresh connections go on at once.
class RacingSource : public RZAnswerSource {
public:
    explicit RacingSource(rzdev::DevServer& server)
        : server(server)
    {
    }

    const std::string* Fetch(RZRequest& request, const std::string& url, RZRequest::Method method,
                             long& status) override
    {
        curl_easy_setopt(request.Handle(), CURLOPT_PREREQFUNCTION, &RacingSource::BeforeSend);
        curl_easy_setopt(request.Handle(), CURLOPT_PREREQDATA, this);
        return Network().Fetch(request, url, method, status);
    }

private:
    static int BeforeSend(void* context, char*, char*, int, int localPort)
    {
        RacingSource* self = static_cast<RacingSource*>(context);
        bool reused = false;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            reused = !self->ports.insert(localPort).second;
        }
        if (reused && self->server.waitConnectionClosed(localPort, kCloseWaitMs))
            ++self->races;
        return CURL_PREREQFUNC_OK;
    }

public:
    std::atomic<int> races{0};  // requests sent into a connection the stand-in had closed

private:

    rzdev::DevServer& server;
    std::mutex mutex;
    std::set<int> ports;  // connections a request of this source went on
};

}  // namespace

namespace {
int Upload(const QString& local, QString& fid, QString& sha1, QString& size)
{
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    std::map<QString, QString> fields;
    QString path = local;
    if (const int signed_ = http->UpLoadSign(path, fields))
        return signed_;
    QString name = local, ltime;
    return http->UploadFileToS3(fields, "0", name, fid, sha1, size, ltime, "");
}
}  // namespace

class TestHttpKeepAlive : public ServiceTest {
    Q_OBJECT

private:
    // The service gives a connection up after one answer (its next request is hung up on), or
    // closes it once idle while the client is about to send on it.
    void addDropRows()
    {
        QTest::addColumn<int>("afterAnswers");
        QTest::addColumn<int>("idleMs");
        QTest::newRow("given up after an answer") << 1 << 0;
        QTest::newRow("closed while idle") << 0 << kIdleCloseMs;
    }

    void armDrops(RacingSource& racing)
    {
        QFETCH(int, afterAnswers);
        QFETCH(int, idleMs);
        service->setKeepAliveDrops(afterAnswers, idleMs);
        if (idleMs > 0)
            RZAnswerSource::Replace(&racing);
    }

private slots:
    void cleanup()
    {
        RZAnswerSource::Replace(nullptr);
        service->setKeepAliveDrops(0, 0);
    }

    // One failed listing used to end the whole walk.
    void treeLoadAcrossClosedConnections_data() { addDropRows(); }
    void treeLoadAcrossClosedConnections()
    {
        QFETCH(int, idleMs);
        const int kTop = 20, kInner = 2;
        const std::string row = QTest::currentDataTag();
        for (int i = 0; i < kTop; ++i) {
            const std::string top = service->addFolder(uid, "0", row + " " + std::to_string(i));
            QVERIFY(!top.empty());
            service->addFile(uid, top, "f.txt", "x");
            for (int j = 0; j < kInner; ++j)
                service->addFolder(uid, top, "inner" + std::to_string(j));
        }
        const rzdev::DiskState disk = service->disk(uid);
        const int folders = int(disk.folders.size());
        RacingSource racing(service.server());
        armDrops(racing);

        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        QCOMPARE(model->LoadServerFileMap(), 1);
        const auto listings = service->requests("dir/getlist");
        int answered = 0;
        for (const auto& r : listings)
            answered += r.hungUp ? 0 : 1;
        QCOMPARE(answered, folders + 1);
        // Listings found their connection closed first, and the walk still got every answer. Not
        // every one: on a busy machine libcurl may see the close before it picks the connection
        // and open a fresh one instead, which is no race; one race that ends the walk fails it.
        if (idleMs > 0)
            QVERIFY2(racing.races > 0, qPrintable(QString::number(racing.races)));
        else  // several listings go at once, each on a connection of its own: some meet no hang-up
            QVERIFY2(int(listings.size()) > folders + 1 && int(listings.size()) <= 2 * folders + 1,
                     qPrintable(QString::number(listings.size())));
        RZAnswerSource::Replace(nullptr);
        service->setKeepAliveDrops(0, 0);
        std::map<QString, _FileInfo> files;
        std::map<QString, std::vector<QString>> children;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileList("0", files, children), kOk);
        QCOMPARE(int(files.size()), folders + int(disk.files.size()));
    }

    // The file part was partly sent when the connection died: the repeat sends it whole.
    void uploadAcrossClosedConnections_data() { addDropRows(); }
    void uploadAcrossClosedConnections()
    {
        QFETCH(int, afterAnswers);
        const QString local = service.makeFileOfSize(QString(QTest::currentDataTag()) + "/large.bin", kUploadBytes);
        QVERIFY(!local.isEmpty());
        const QByteArray localSha1 = TestService::sha1OfFile(local);
        RacingSource racing(service.server());
        armDrops(racing);

        QString fid, sha1, sizeText;
        // The first file opens the storage connection that the second one may find closed.
        QCOMPARE(Upload(service.makeFile(QString(QTest::currentDataTag()) + "/first.txt", "first"), fid, sha1, sizeText),
                 kOk);
        QCOMPARE(Upload(local, fid, sha1, sizeText), kOk);
        QCOMPARE(sha1.toLatin1(), localSha1);
        QCOMPARE(sizeText, QString::number(kUploadBytes));
        const rzdev::DiskState disk = service->disk(uid);
        QVERIFY(disk.fileById(fid.toStdString()));
        QCOMPARE(QByteArray::fromStdString(disk.fileById(fid.toStdString())->sha1), localSha1);

        const auto stores = service->requests(rzdev::endpoint::StorageUpload);
        if (afterAnswers > 0) {
            QCOMPARE(int(stores.size()), 3);
            QVERIFY(stores[1].hungUp);
        }
        QVERIFY(!stores.back().hungUp);
        QCOMPARE(stores.back().part("file")->sha1, localSha1.toStdString());
    }

    void downloadAcrossClosedConnections_data() { addDropRows(); }
    void downloadAcrossClosedConnections()
    {
        QFETCH(int, afterAnswers);
        const QByteArray bytes = QByteArray("kept-alive ").repeated(100000);
        const std::string fid =
            service->addFile(uid, "0", std::string(QTest::currentDataTag()) + ".txt", bytes.toStdString());
        QVERIFY(!fid.empty());
        RacingSource racing(service.server());
        armDrops(racing);

        RZHttpMgr* http = RZHttpMgr::InitInstance();
        qint64 used = 0, total = 0;
        QCOMPARE(http->GetSpaceInfo(used, total), kOk);  // the connection the address request finds closed
        // The first download opens the storage connection that the second one may find closed.
        for (const char* into : {"/first", "/second"}) {
            QString url;
            QCOMPARE(http->GetFileS3Url(QString::fromStdString(fid), url), kOk);
            const QString folder = service.localDir() + "/" + QTest::currentDataTag() + into;
            QVERIFY(QDir().mkpath(folder));
            QString dir = folder;
            QCOMPARE(http->GetFileWithCurl(url, dir, "down.txt", ""), kHttpOk);
            QFile file(dir);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);  // no partial file beside it
        }
        const auto gets = service->requests(rzdev::endpoint::StorageDownload);
        if (afterAnswers > 0) {
            QCOMPARE(int(gets.size()), 3);
            QVERIFY(gets[1].hungUp);
        }
    }

    // Only a request that died unanswered on a reused connection is repeated, and only once.
    void whatIsRepeated_data()
    {
        QTest::addColumn<bool>("reused");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("result");
        QTest::newRow("reused, hung up before the answer") << true << Fault::of(Fault::HangUp, 1) << 2 << kOk;
        QTest::newRow("reused, hung up twice") << true << Fault::of(Fault::HangUp, 2) << 2 << kNoAnswer;
        QTest::newRow("reused, dropped after the answer's head") << true << Fault::of(Fault::Drop, 1) << 1 << kNoAnswer;
        QTest::newRow("reused, dropped after 10 bytes of the answer")
            << true << Fault::after(Fault::DropAfterBytes, 10, 1) << 1 << kNoAnswer;
        QTest::newRow("fresh, hung up before the answer") << false << Fault::of(Fault::HangUp, 1) << 1 << kNoAnswer;
    }

    void whatIsRepeated()
    {
        QFETCH(bool, reused);
        QFETCH(Fault, fault);
        QFETCH(int, requests);
        QFETCH(int, result);
        const char* quota = "file/get_quota";
        int keptPort = -1;
        // A thread of its own: a handle, and so a connection cache, that starts empty.
        const int got = std::async(std::launch::async, [&] {
                            qint64 used = 0, total = 0;
                            if (reused) {
                                if (RZHttpMgr::InitInstance()->GetSpaceInfo(used, total) != kOk)
                                    return -1;
                                keptPort = service->requests(quota).back().peerPort;
                                service->clearLog();
                            }
                            service->setFault(quota, fault);
                            return RZHttpMgr::InitInstance()->GetSpaceInfo(used, total);
                        }).get();
        QCOMPARE(got, result);
        const auto sent = service->requests(quota);
        QCOMPARE(int(sent.size()), requests);
        if (reused)
            QCOMPARE(sent.front().peerPort, keptPort);
        if (requests == 2)
            QVERIFY(sent[1].peerPort != sent[0].peerPort);  // the repeat on a connection of its own
    }
};

RZ_TEST_MAIN(TestHttpKeepAlive)
#include "test_http_keepalive.moc"
