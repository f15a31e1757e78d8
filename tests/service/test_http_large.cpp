// A large file up and down through the stand-in, byte-identical, with memory staying flat.
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <sys/resource.h>

using rzresult::kHttpOk;

namespace {
// The 1 GiB default is four times kMaxGrowthKiB, so a transfer that kept the whole file in memory
// would fail the check at the end of upAndDown.
const qint64 kLargeBytes = qint64(1) << 30;           // 1 GiB
const qint64 kSanitizedBytes = qint64(64) << 20;      // the instrumented build is slower
const long kMaxGrowthKiB = 256 * 1024;                // far below the file size

// ru_maxrss is the peak resident size of the whole process so far, and it never goes down, so
// later readings can only be equal or higher. The return value of getrusage is not checked; the
// zeroed struct then gives 0.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}  // namespace

class TestHttpLarge : public ServiceTest {
    Q_OBJECT

private slots:
    void upAndDown()
    {
        const qint64 size = qEnvironmentVariableIsSet("REZMO_SANITIZED") ? kSanitizedBytes : kLargeBytes;
        const QString local = service.makeFileOfSize("large.bin", size);
        QVERIFY(!local.isEmpty());
        const QByteArray localSha1 = TestService::sha1OfFile(local);
        // Read after the file is written and hashed, so memory used by those two steps counts as
        // already spent rather than as growth from the transfers.
        const long before = peakRssKiB();

        RZHttpMgr* http = RZHttpMgr::InitInstance();
        std::map<QString, QString> fields;
        QString path = local;
        // UpLoadSign fills the signed fields that UploadFileToS3 then uses for the storage upload;
        // a non-zero result stops the test here.
        QCOMPARE(http->UpLoadSign(path, fields), 0);
        QString name = local, fid, sha1, sizeText, ltime;
        QCOMPARE(http->UploadFileToS3(fields, "0", name, fid, sha1, sizeText, ltime, ""), 0);
        QCOMPARE(sha1.toLatin1(), localSha1);
        QCOMPARE(sizeText, QString::number(size));
        // The local copy is removed before the download, so the file whose sha1 is compared below
        // can only be the downloaded one.
        QFile::remove(local);

        QString url;
        QCOMPARE(http->GetFileS3Url(fid, url), 0);
        const QString folder = service.localDir() + "/down";
        QVERIFY(QDir().mkpath(folder));
        QString dir = folder;
        // dir is updated in place: afterwards it holds the downloaded file's path, which the size
        // and sha1 checks then read.
        QCOMPARE(http->GetFileWithCurl(url, dir, name, ""), kHttpOk);
        QCOMPARE(QFileInfo(dir).size(), size);
        QCOMPARE(TestService::sha1OfFile(dir), localSha1);
        QVERIFY2(peakRssKiB() - before < kMaxGrowthKiB,
                 qPrintable(QString("peak memory grew by %1 KiB").arg(peakRssKiB() - before)));
    }

};

RZ_TEST_MAIN(TestHttpLarge)
#include "test_http_large.moc"
