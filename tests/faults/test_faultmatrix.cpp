// Every request family and both transfer directions against every fault the stand-in can play:
// each ends with the status its family promises, in bounded time, and no local file is lost or
// left half-written under its final name. The outcomes are written out as a table.
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

using rzdev::Fault;

namespace {

constexpr int kLimitSecs = 2;        // stall and GUI-thread limits while a row runs
constexpr int kRowBoundMs = 25'000;  // the limit plus start-up and a loaded, instrumented build
// 8 << 20 is 8,388,608 bytes; for the listing and bin-list families ServerFault adds
// RZRequest::kMaxListingBodyBytes to it.
constexpr qint64 kHugeAnswer = 8 << 20;  // past the answer cap (the listings' cap plus this for theirs)
const char* const kSystemRoots = "/etc/ssl/certs/ca-certificates.crt";  // trusts no stand-in

// FamilyCount closes the enum and bounds the data loop, so kFamilyNames, which is indexed by
// Family, must keep the same 13 entries in the same order.
enum Family {
    Token, ServerTime, Listing, CreateFolder, Quota, BinList, HotList, ShareLink, MicroblogPost, Profile,
    Avatar, Upload, Download, FamilyCount
};
const char* const kFamilyNames[] = {"token", "server time", "listing", "create folder", "quota", "bin list",
                                    "hot list", "share link", "microblog post", "profile", "avatar",
                                    "upload", "download"};

// kFaultNames is indexed by FaultKind and must keep its 17 entries in this order; FaultCount
// bounds the data loop.
enum FaultKind {
    NoFault, Err6, Err4, Err702, Err900, ErrUnknown, Malformed, Empty, Html, Huge, Nested, WrongTypes, Stall,
    DropAfterBytes, WrongCertificate, ProxyDown, Proxy407, FaultCount
};
const char* const kFaultNames[] = {"none", "err 6", "err 4", "err 702", "err 900", "err 4711 (unknown)", "malformed",
                                   "empty", "HTML page", "huge (past the cap)", "1000 levels deep", "wrong JSON types",
                                   "stall", "drop after 10 bytes", "TLS, wrong certificate", "proxy down",
                                   "proxy 407"};
// Indexed by FaultKind from NoFault to ErrUnknown: kErrCodes[Err702] is 702, and ErrUnknown maps
// to 4711.
constexpr int kErrCodes[] = {0, 6, 4, 702, 900, 4711};

bool IsHttps(Family family) { return family == Token || family == MicroblogPost || family == Profile; }
// Relies on Err6 through ErrUnknown being contiguous in the enum.
bool IsErr(FaultKind fault) { return fault >= Err6 && fault <= ErrUnknown; }
bool IsTransfer(Family family) { return family == Upload || family == Download; }

// Rows that exist: a certificate only where TLS is spoken; the avatar has no answer to read,
// so only what can go wrong with its bytes.
bool Applies(Family family, FaultKind fault)
{
    // For example, (Token, wrong certificate) is kept and (Listing, wrong certificate) is dropped.
    if (fault == WrongCertificate)
        return IsHttps(family);
    if (family == Avatar)
        return fault == NoFault || (!IsErr(fault) && fault != Malformed && fault != Nested && fault != WrongTypes);
    return true;
}

// What each family promises for a fault.
QString Expected(Family family, FaultKind fault)
{
    if (fault == NoFault) {
        switch (family) {
        case Profile: return "profile";
        case Avatar: return "picture replaced";
        case Upload: case Download: return "done";
        default: return "0";
        }
    }
    // The code is empty for faults that are not errors; only the error branches below use it.
    const QString code = IsErr(fault) ? QString::number(kErrCodes[fault]) : QString();
    switch (family) {
    case ServerTime:  // reads no "err_code": any JSON document is a time
        // For example, (server time, err 900) expects "0", and (server time, stall) expects "99".
        return IsErr(fault) || fault == WrongTypes ? "0" : "99";
    case Profile:
        return "no profile";
    case MicroblogPost:  // a number where text belongs is still the microblog's refusal
        return IsErr(fault) ? code : fault == WrongTypes ? "7" : "99";
    case Avatar:
        return "old picture kept";
    case Upload:
        // Only error 702 leaves an upload waiting; every other fault fails it.
        return fault == Err702 ? "waiting" : "failed";
    case Download:
        return "failed";
    default:  // the skeleton: the code passed through; a wrong type reads as absent
        // For example, (quota, err 900) expects "900", (quota, wrong JSON types) expects "0", and
        // (quota, stall) expects "99".
        return IsErr(fault) ? code : fault == WrongTypes ? "0" : "99";
    }
}

struct Outcome {
    QString status;
    // Families that touch no local file keep "n/a"; families() accepts only "n/a" or "intact".
    QString files = "n/a";  // "intact" when every local file is as it should be
};

struct Row {
    QString family, fault, expected, got, files;
    qint64 ms = 0;
};

// A function-local static collects rows across every data row, so cleanupTestCase can write them
// all after the last one.
std::vector<Row>& Table()
{
    static std::vector<Row> rows;
    return rows;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An absent file reads as a marker that differs from all seeded content, so it fails every
    // comparison made with it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// These declarations let the enums travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(FaultKind)

class FaultMatrixTest : public QObject {
    Q_OBJECT

    TestService service;
    // The uid is refreshed after each sign-in in init().
    std::string uid;
    // The port is taken from a probe that has already closed, so a proxy set there is refused.
    int closedPort = 0;
    // Incremented in init(), so each row gets its own directory and its own remote names such as
    // made3, share3 or up3.bin.
    int row = 0;
    QString dir;

    // The stand-in's side of a fault: where it applies and what it plays.
    std::pair<std::string, Fault> ServerFault(Family family, FaultKind fault) const
    {
        // Both microblog families get the microblog-shaped wrong-types body below.
        const bool microblog = family == MicroblogPost || family == Profile;
        std::string endpoint;
        switch (family) {
        case Token: endpoint = rzdev::endpoint::Token; break;
        case ServerTime: endpoint = rzdev::endpoint::ServerTime; break;
        case Listing: endpoint = "dir/getlist"; break;
        case CreateFolder: endpoint = "dir/create_dir"; break;
        case Quota: endpoint = "file/get_quota"; break;
        case BinList: endpoint = "recycle/get_list"; break;
        case HotList: endpoint = "file/hot"; break;
        case ShareLink: endpoint = "file/share_file"; break;
        case MicroblogPost: endpoint = rzdev::endpoint::BrixoUpdate; break;
        case Profile: endpoint = rzdev::endpoint::BrixoProfile; break;
        case Avatar: endpoint = rzdev::endpoint::Avatar; break;
        case Upload: endpoint = "file/upload_sign"; break;
        case Download: endpoint = "file/get_file_info"; break;
        case FamilyCount: break;
        }
        // A transfer stalls or breaks off in its storage step.
        if (IsTransfer(family) && (fault == Stall || fault == DropAfterBytes))
            endpoint = family == Upload ? rzdev::endpoint::StorageUpload : rzdev::endpoint::StorageDownload;
        switch (fault) {
        case Malformed: return {endpoint, Fault::of(Fault::NotJson)};
        case Empty: return {endpoint, Fault::of(Fault::EmptyBody)};
        case Html: return {endpoint, Fault::of(Fault::HtmlError500)};
        case Huge: {
            // Listings may be as large as a disk of 100,000 entries: theirs is past their own cap.
            const bool listing = family == Listing || family == BinList;
            // For example, a quota answer is cut at 8,388,608 bytes, while a listing answer is cut
            // at kMaxListingBodyBytes plus 8,388,608.
            Fault f = Fault::after(Fault::Size, listing ? qint64(RZRequest::kMaxListingBodyBytes) + kHugeAnswer : kHugeAnswer);
            // The body is valid JSON, so only the size can make the answer fail.
            f.body = R"({"err_code":0,"data":{}})";
            return {endpoint, f};
        }
        // The answer is 1000 opening brackets followed by 1000 closing ones: arrays nested 1000
        // levels deep.
        case Nested: return {endpoint, Fault::raw(std::string(1000, '[') + std::string(1000, ']'))};
        case WrongTypes:
            return {endpoint, Fault::raw(microblog ? R"({"error_code":7,"screen_name":5,"profile_image_url":[]})"
                                                   : R"({"err_code":0,"data":"wrong","post_url":1,"key":[]})")};
        case Stall: return {endpoint, Fault::of(Fault::Stall)};
        case DropAfterBytes:
            // Transfers break off at 64 KiB, inside the 128 KiB upload and the 256 KiB download;
            // other answers break after 10 bytes.
            return {endpoint, Fault::after(Fault::DropAfterBytes, IsTransfer(family) ? 64 * 1024 : 10)};
        case NoFault: case WrongCertificate: case ProxyDown: case Proxy407: case FaultCount: return {};
        // The remaining kinds are Err6 through ErrUnknown, and each answers with its code from
        // kErrCodes.
        default: return {endpoint, Fault::err(kErrCodes[fault])};
        }
    }

    // Turns each family's call into the status string that Expected() predicts: the number the
    // call returns, or a word for profile, avatar and transfers.
    Outcome Run(Family family)
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        const QString account = service.account();
        const QString password = service.password();
        switch (family) {
        case Token: return {QString::number(http->GetToken(account.toStdString(), password.toStdString()))};
        case ServerTime: {
            int time = 0;
            return {QString::number(http->GetServerTime(time))};
        }
        case Listing: {
            std::map<QString, FileInfo> files;
            std::map<QString, std::vector<QString>> children;
            return {QString::number(http->GetFileList("0", files, children))};
        }
        case CreateFolder: {
            QString newId;
            // Each row uses a new folder name, so a folder made in an earlier row cannot collide.
            return {QString::number(http->CreateDir(QString("made%1").arg(row), "我的Rezmo", "0", newId))};
        }
        case Quota: {
            qint64 used = 0, total = 0;
            return {QString::number(http->GetSpaceInfo(used, total))};
        }
        case BinList: {
            std::map<QString, RacycleFileInfo> entries;
            std::vector<QString> ids;
            return {QString::number(http->GetRacycleFileList("1", "50", entries, ids))};
        }
        case HotList: {
            std::map<QString, HotFileInfo> entries;
            std::vector<QString> ids;
            int total = 0;
            return {QString::number(http->GetHotFileList("1", "50", entries, ids, total, ""))};
        }
        case ShareLink: {
            const QString fid = QString::fromStdString(service->addFile(uid, "0", "share" + std::to_string(row), "s"));
            QString link;
            return {QString::number(http->ShareFile(fid, link))};
        }
        case MicroblogPost: return {QString::number(http->ShareToBrixo(account, password, "hello"))};
        case Profile: {
            // The account type is set before the profile read.
            RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Brixo);
            BrixoInfo info;
            http->GetBrixoInfo(account, password, info);
            // The status comes from whether a screen name was filled in, not from the call's
            // return value.
            return {info.screen_name.isEmpty() ? "no profile" : "profile"};
        }
        case Avatar: {
            const QString path = dir + "/photo.JPEG";
            QFile old(path);
            // The old content is seeded first, so a failed fetch can be shown to have left it
            // unchanged.
            if (!old.open(QIODevice::WriteOnly) || old.write("old picture") < 0)
                return {"could not seed"};
            old.close();
            QString target = path;
            http->GetUserPicFile(QString::fromStdString(service->storageBaseUrl()) + "/avatar/" + service.uid() + ".jpg",
                                 target);
            const bool kept = ReadAll(path) == "old picture";
            // Exactly one file in the row directory means no partial or temporary file was left
            // beside the target.
            const bool alone = QDir(dir).entryList(QDir::Files | QDir::Hidden).size() == 1;
            return {kept ? "old picture kept" : "picture replaced", alone ? "intact" : "leftover"};
        }
        case Upload: return RunUpload();
        case Download: return RunDownload();
        case FamilyCount: break;
        }
        return {"?"};
    }

    Outcome RunUpload()
    {
        const QByteArray bytes(128 * 1024, 'u');
        const QString name = QString("up%1.bin").arg(row);
        const QString local = dir + "/" + name;
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {"could not seed"};
        file.close();
        const int id = rztest::QueueFile(local, "0");
        rztest::RunOne<QUploadThread>();
        const QString state = rztest::State(id);
        const bool stored = service->disk(uid).file("0", name.toStdString()) != nullptr;
        if (ReadAll(local) != bytes)
            return {state, "source changed"};
        // For example, "done" together with stored gives "intact", while "failed" together with
        // stored gives "stored anyway".
        return {state, stored == (state == "done") ? "intact" : stored ? "stored anyway" : "not stored"};
    }

    Outcome RunDownload()
    {
        const QByteArray remote(256 * 1024, 'd');
        _FileInfo record;
        record.id = QString::fromStdString(service->addFile(uid, "0", "down" + std::to_string(row), remote.toStdString()));
        record.name = "down.bin";
        record.pid = "0";
        record.length = QString::number(remote.size());
        const QString target = dir + "/down.bin";
        QFile old(target);
        // The 3-byte old file differs from the 256 KiB remote one; a failed download must leave it
        // exactly as it is.
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            return {"could not seed"};
        old.close();
        // The user chose to replace the differing local file: only a complete download does.
        const int id = rztest::QueueDownload(record, dir, false, true);
        rztest::RunOne<QDownLoadThread>(QRZWorkingThreadMgr::InitStatnce());
        const QString state = rztest::State(id);
        const QByteArray now = ReadAll(target);
        const bool alone = QDir(dir).entryList(QDir::Files | QDir::Hidden).size() == 1;
        // For example, "done" needs the target to equal the remote bytes, while "failed" needs it
        // still to read "old", and in both cases it must be the only file in the directory.
        const bool intact = alone && (state == "done" ? now == remote : now == "old");
        return {state, intact ? "intact" : alone ? "target changed" : "leftover"};
    }

    void UseProxy(int port)
    {
        ProxyInfo proxy;
        proxy.type = 1;
        proxy.addr = "127.0.0.1";
        proxy.port = QString::number(port);
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(proxy);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        QVERIFY(QFile::exists(kSystemRoots));
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();  // nobody listens there once the probe is gone
        probe.close();
        // No desktop handler in the tests: open requests go nowhere.
        disconnect(QRZWorkingThreadMgr::InitStatnce(), &QRZWorkingThreadMgr::SigOpenFile, nullptr, nullptr);
    }

    void init()
    {
        // Faults, the gate and proxy auth are reset before each row so that no row inherits
        // another's setup.
        service->clearFaults();
        service->releaseGate();
        service->setProxyAuthRequired(false);
        rztest::ResetEngine();
        // A fault row may have emptied the token: every row starts signed in, direct.
        QCOMPARE(SignedIn::signIn(service), 0);
        uid = service.uid().toStdString();
        service->clearLog();
        // Each row gets a fresh directory under the service's local directory.
        dir = service.localDir() + QString("/row%1").arg(++row);
        QVERIFY(QDir().mkpath(dir));
    }

    void cleanup()
    {
        // This also runs after a failed row, so a fault or proxy-auth setting never leaks into the
        // next row.
        service->setProxyAuthRequired(false);
        service->clearFaults();
        service->releaseGate();
    }

    void cleanupTestCase()
    {
        // The rows are written as a Markdown table, both to the log and to fault-matrix.md next to
        // the test binary.
        QString text = "| family | fault | expected | got | local files | ms |\n|---|---|---|---|---|---|\n";
        for (const Row& r : Table())
            text += QString("| %1 | %2 | %3 | %4 | %5 | %6 |\n").arg(r.family, r.fault, r.expected, r.got, r.files).arg(r.ms);
        qInfo().noquote() << "\n" << text;
        QFile out(QCoreApplication::applicationDirPath() + "/fault-matrix.md");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }

    void families_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<FaultKind>("fault");
        // Every (family, fault) pair is tried, and Applies() drops the rows that do not exist.
        for (int f = 0; f < FamilyCount; ++f)
            for (int k = 0; k < FaultCount; ++k)
                if (Applies(Family(f), FaultKind(k)))
                    QTest::addRow("%s: %s", kFamilyNames[f], kFaultNames[k]) << Family(f) << FaultKind(k);
    }
    void families()
    {
        QFETCH(Family, family);
        QFETCH(FaultKind, fault);
        // The current configuration is copied, shortened to the two-second limits, and installed
        // again for this row.
        RZServiceConfig config = RZServiceConfig::Current();
        config.stallTimeout = kLimitSecs;
        config.guiRequestTimeout = kLimitSecs;
        if (fault == WrongCertificate)
            config.caFile = kSystemRoots;
        RZServiceConfig::SetCurrent(config);
        if (fault == ProxyDown)
            UseProxy(closedPort);
        if (fault == Proxy407) {
            UseProxy(service->httpPort());
            service->setProxyAuthRequired(true);
        }
        const auto [endpoint, played] = ServerFault(family, fault);
        if (!endpoint.empty())
            service->setFault(endpoint, played);

        QElapsedTimer clock;
        clock.start();
        const Outcome got = Run(family);
        // Only Run() is timed; releasing the gate afterwards does not count toward kRowBoundMs.
        const qint64 took = clock.elapsed();
        service->releaseGate();

        const QString expected = Expected(family, fault);
        // The row is recorded before the checks, so failing rows still appear in the table.
        Table().push_back({kFamilyNames[family], kFaultNames[fault], expected, got.status, got.files, took});
        QCOMPARE(got.status, expected);
        QVERIFY2(got.files == "n/a" || got.files == "intact", qPrintable(got.files));
        QVERIFY2(took < kRowBoundMs, qPrintable(QString("took %1 ms").arg(took)));
        // The fault was met, not passed by: the request reached the stand-in or its proxy.
        if (!endpoint.empty())
            QVERIFY(service->requestCount(endpoint) >= 1);
        // A 407 row must also show that the proxy refusal was actually served.
        if (fault == Proxy407)
            QVERIFY(service->requestCount(rzdev::endpoint::ProxyRefused) >= 1);
    }
};

RZ_TEST_MAIN(FaultMatrixTest)
#include "test_faultmatrix.moc"
