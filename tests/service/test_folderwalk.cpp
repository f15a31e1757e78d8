// The folder walk with several listings on their way at once, against the stand-in: it gives
// exactly what one listing at a time gives, keeps to its connections, renews an expired token
// once for every listing that met it, fails where a one-at-a-time walk fails, and stops at once.
#include "CRZDataMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace {

constexpr int kWaitMs = 20000;
const char kListing[] = "dir/getlist";
// Folders per chain in the deep shape: deeper than the walk lists, so the bound is met too.
constexpr int kChainLength = kMaxFolderDepth + 44;
// Folders below each top-level folder in the wide shape.
constexpr int kFanOut = 99;

using FileMap = std::map<QString, _FileInfo>;
using DirMap = std::map<QString, std::vector<QString>>;

struct Walked {
    int result = -1;
    bool deeper = false;
    FileMap files;
    DirMap dirs;
};

Walked walk(int inFlight)
{
    Walked w;
    w.result = RZHttpMgr::InitInstance()->GetFileList("0", w.files, w.dirs, &w.deeper, inFlight);
    return w;
}

QString describe(const _FileInfo& f)
{
    return QStringList{f.id, f.pid, f.name, f.sha1, f.ltime, f.length, f.isDir ? "d" : "f"}.join('|');
}

// Equal maps, and the first difference when not.
QString difference(const Walked& a, const Walked& b)
{
    if (a.result != b.result || a.deeper != b.deeper)
        return QString("result %1/%2, deeper %3/%4").arg(a.result).arg(b.result).arg(a.deeper).arg(b.deeper);
    if (a.files.size() != b.files.size())
        return QString("%1 records against %2").arg(a.files.size()).arg(b.files.size());
    for (auto i = a.files.begin(), j = b.files.begin(); i != a.files.end(); ++i, ++j)
        if (describe(i->second) != describe(j->second))
            return describe(i->second) + " against " + describe(j->second);
    if (a.dirs != b.dirs) {
        for (const auto& [dir, ids] : a.dirs)
            if (!b.dirs.count(dir) || b.dirs.at(dir) != ids)
                return "children of " + dir;
        return "child lists";
    }
    return {};
}

// The most connections that carried listings at the same time: a connection counts from its
// first request to its last, in the order the stand-in logged them.
int connectionsAtOnce(const std::vector<rzdev::LoggedRequest>& log)
{
    std::map<uint64_t, std::pair<size_t, size_t>> span;
    for (size_t i = 0; i < log.size(); ++i) {
        auto [it, fresh] = span.emplace(log[i].connection, std::make_pair(i, i));
        if (!fresh)
            it->second.second = i;
    }
    std::vector<int> change(log.size() + 1, 0);
    for (const auto& [connection, s] : span) {
        ++change[s.first];
        --change[s.second + 1];
    }
    int open = 0, most = 0;
    for (int c : change)
        most = std::max(most, open += c);
    return most;
}

std::multiset<std::string> listedFolders(TestService& service)
{
    std::multiset<std::string> out;
    for (const auto& r : service->requests(kListing))
        out.insert(r.part("dir_id")->value);
    return out;
}

// `folders` folders below the root: chains of kChainLength (deep; the last chain's bottom lists
// its chain's top again, a loop) or top-level folders with kFanOut each (wide); a file in every
// tenth folder. Returns the folder ids in the order made.
std::vector<std::string> seed(TestService& service, int folders, bool deep)
{
    rzdev::DevServer& s = service.server();
    const std::string uid = service.uid().toStdString();
    std::vector<std::string> ids;
    std::string parent = "0", top;
    int inChain = 0;
    while (int(ids.size()) < folders) {
        if (deep) {
            if (inChain == kChainLength)
                parent = "0", inChain = 0;
            parent = s.addFolder(uid, parent, "d" + std::to_string(ids.size()));
            if (inChain++ == 0)
                top = parent;
            ids.push_back(parent);
        } else {
            top = s.addFolder(uid, "0", "top" + std::to_string(ids.size()));
            ids.push_back(top);
            const int below = std::min(kFanOut, folders - int(ids.size()));
            for (const std::string& id : s.addFolders(uid, top, below, "w"))
                ids.push_back(id);
        }
        if (ids.size() % 10 == 1)
            s.addFile(uid, ids.back(), "f" + std::to_string(ids.size()) + ".txt", "x");
    }
    if (deep && inChain > 1)
        s.addLoop(uid, parent, top);
    return ids;
}

int scaled(int folders)
{
    return qEnvironmentVariableIsSet("REZMO_SANITIZED") ? std::min(folders, 4000) : folders;
}

}  // namespace

class TestFolderWalk : public QObject {
    Q_OBJECT
private slots:
    void sameAsOneAtATime_data();
    void sameAsOneAtATime();
    void failingListingEndsTheWalkAsBefore_data();
    void failingListingEndsTheWalkAsBefore();
    void expiredTokenRenewedOnceForAllInFlight();
    void stopCancelsEveryListingAtOnce();
};

void TestFolderWalk::sameAsOneAtATime_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<bool>("deep");
    for (const int n : {1, 200, 20000}) {
        QTest::addRow("%d wide", n) << scaled(n) << false;
        QTest::addRow("%d deep", n) << scaled(n) << true;
    }
}

// The maps are the same record for record, parent for parent and child for child; every folder
// is asked for once, and never over more connections than listings allowed at once.
void TestFolderWalk::sameAsOneAtATime()
{
    QFETCH(int, folders);
    QFETCH(bool, deep);
    TestService service;
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service), 0);
    seed(service, folders, deep);

    service->clearLog();
    const Walked one = walk(1);
    const std::multiset<std::string> listedByOne = listedFolders(service);
    QCOMPARE(connectionsAtOnce(service->requests(kListing)), 1);

    service->clearLog();
    const Walked several = walk(RZHttpMgr::kListingsInFlight);
    QCOMPARE(several.result, 0);
    const QString diff = difference(one, several);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(several.deeper, deep && folders > kMaxFolderDepth);
    QVERIFY(listedFolders(service) == listedByOne);
    const int connections = connectionsAtOnce(service->requests(kListing));
    QVERIFY2(connections <= RZHttpMgr::kListingsInFlight, qPrintable(QString::number(connections)));
    if (!deep && folders >= 200)
        QVERIFY2(connections > 1, "the listings went one at a time");
}

void TestFolderWalk::failingListingEndsTheWalkAsBefore_data()
{
    QTest::addColumn<int>("position");  // of the failing folder, in the order made
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    const int notJson = rzdev::Fault::NotJson, err = rzdev::Fault::ErrCode;
    QTest::newRow("first folder, no usable answer") << 0 << notJson << int(rzresult::kNoAnswer);
    QTest::newRow("middle folder, service error") << 100 << err << int(rzdev::errc::NotFound);
    QTest::newRow("deep folder, no usable answer") << 180 << notJson << int(rzresult::kNoAnswer);
    QTest::newRow("last folder, service error") << 199 << err << int(rzdev::errc::NotFound);
}

// The walk ends with the failing listing's result and the maps hold what a one-at-a-time walk
// had read by then; the load says it failed.
void TestFolderWalk::failingListingEndsTheWalkAsBefore()
{
    QFETCH(int, position);
    QFETCH(int, kind);
    QFETCH(int, result);
    TestService service;
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service), 0);
    // Two top folders of 99 each, the second one's sub-folders holding a chain.
    std::vector<std::string> ids = seed(service, 160, false);
    for (std::string parent = ids[120]; ids.size() < 200;)
        ids.push_back(parent = service->addFolder(service.uid().toStdString(), parent, "c"));
    rzdev::Fault fault = kind == rzdev::Fault::ErrCode ? rzdev::Fault::err(rzdev::errc::NotFound)
                                                       : rzdev::Fault::of(rzdev::Fault::Kind(kind));
    service->setFault(kListing, fault.when("dir_id", ids[size_t(position)]));

    const Walked one = walk(1);
    QCOMPARE(one.result, result);
    const Walked several = walk(RZHttpMgr::kListingsInFlight);
    const QString diff = difference(one, several);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->ClearAllMapData();
    QCOMPARE(model->LoadServerFileMap(), 0);
    QCOMPARE(int(model->LastLoadOutcome()), int(CRZDataMgr::LoadFailed));
    model->ClearAllMapData();
}

// Listings held at the stand-in while the token expires all meet 702 at once: one renewal, and
// only those listings go again, with the new token.
void TestFolderWalk::expiredTokenRenewedOnceForAllInFlight()
{
    TestService service;
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service), 0);
    service->addFolders(service.uid().toStdString(), "0", 40, "top");  // all known after one listing
    const Walked expected = walk(1);
    QCOMPARE(expected.result, 0);

    const int held = RZHttpMgr::kListingsInFlight;
    service->clearLog();
    service->setFault(kListing, rzdev::Fault::of(rzdev::Fault::Stall, held).afterRequests(1));
    std::promise<Walked> done;
    std::thread loader([&] { done.set_value(walk(RZHttpMgr::kListingsInFlight)); });
    const bool reached = service->waitGateReached(kWaitMs, held);
    service->expireTokens(service.uid().toStdString());
    service->releaseGate();
    std::future<Walked> result = done.get_future();
    const bool ended = result.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    if (!ended)
        RZHttpMgr::InitInstance()->AbortRunningRequests();
    loader.join();
    QVERIFY(reached);
    QVERIFY(ended);
    const Walked several = result.get();
    const QString diff = difference(expected, several);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    QCOMPARE(service->requestCount(rzdev::endpoint::Token), 1);
    std::map<std::string, std::vector<std::string>> tokensOf;
    const auto log = service->requests(kListing);
    for (size_t i = 0; i < log.size(); ++i)
        tokensOf[log[i].part("dir_id")->value].push_back(log[i].part("token")->value);
    const std::string oldToken = log.front().part("token")->value;
    int again = 0;
    for (const auto& [dirId, tokens] : tokensOf) {
        QVERIFY2(tokens.size() <= 2, dirId.c_str());
        again += tokens.size() == 2;
        if (tokens.size() == 2)
            QVERIFY(tokens[0] == oldToken && tokens[1] != oldToken);
    }
    QCOMPARE(again, held);
}

// Exit and account switch: with every listing held at the stand-in, the walk ends at once with
// no usable answer and sends nothing more.
void TestFolderWalk::stopCancelsEveryListingAtOnce()
{
    TestService service;
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service), 0);
    service->addFolders(service.uid().toStdString(), "0", 40, "top");
    const int held = RZHttpMgr::kListingsInFlight;
    service->setFault(kListing, rzdev::Fault::of(rzdev::Fault::Stall).afterRequests(1));
    std::promise<Walked> done;
    std::thread loader([&] { done.set_value(walk(RZHttpMgr::kListingsInFlight)); });
    const bool reached = service->waitGateReached(kWaitMs, held);
    RZHttpMgr::InitInstance()->AbortRunningRequests();
    std::future<Walked> result = done.get_future();
    // The gate stays shut: only the abort can end the walk.
    const bool ended = result.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    const int sent = service->requestCount(kListing);
    service->releaseGate();
    loader.join();
    QVERIFY(reached);
    QVERIFY(ended);
    QCOMPARE(result.get().result, int(rzresult::kNoAnswer));
    QCOMPARE(sent, 1 + held);
}

RZ_TEST_MAIN(TestFolderWalk)
#include "test_folderwalk.moc"
