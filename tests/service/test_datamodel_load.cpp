// The disk model and the server lists loaded through the stand-in service over real HTTP.
#include "CRZDataMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "TestService.h"
#include "rztest.h"

#include <future>
#include <set>
#include <memory>
#include <thread>

namespace {

// Bounds both how long the test waits for the stalled listing to be reached and how long the
// reader thread may take to answer.
constexpr int kWaitMs = 10000;
// The listing endpoint name, used to fault, count and read back each folder's listing request.
const char kListing[] = "dir/getlist";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Converts the std::string ids that DevServer returns, so they can be compared with GetDirFiles
// output.
std::vector<QString> qs(const std::vector<std::string>& list)
{
    std::vector<QString> out;
    for (const auto& s : list)
        out.push_back(q(s));
    return out;
}

}  // namespace

// Shares one TestService and its server across all tests, and shares the model and HTTP singletons
// with it. Server contents therefore build up from test to test; init clears only the model, the
// faults and the request log.
class TestDataModelLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void treeLoad();
    void firstRecordWins();
    void loopingTreeEnds();
    void failedSubFolderKeepsWhatWasRead();
    void readersDoNotWaitForTheNetwork();
    void recycleBinList();
    void hotFilesAndCategories();
    void failingCategoryRequestLeavesTheMapEmpty();
    // These two seed a disk of their own making: last, so the counts above stay as they are.
    void expiredTokenInASubFolderIsRenewedOnce_data();
    void expiredTokenInASubFolderIsRenewedOnce();
    void deepTreeStopsAtTheDepthBound();

private:
    std::vector<QString> children(const QString& dirId);

    std::unique_ptr<TestService> service;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    std::string uid;
};

// The token is fetched once here with the service's account; every later listing request sends it,
// and the token-renewal test checks the value that is sent.
void TestDataModelLoad::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    uid = rzdev::DevServer::DefaultUid;
    QString account = service->account(), password = service->password();
    RZAppStausInfoMgr::InitInstance()->SetUserInfo(account, password);
    RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Rezmo);
    QCOMPARE(RZHttpMgr::InitInstance()->GetToken(account.toStdString(), password.toStdString()), 0);
}

void TestDataModelLoad::init()
{
    model->ClearAllMapData();
    (*service)->clearFaults();
    (*service)->clearLog();
}

std::vector<QString> TestDataModelLoad::children(const QString& dirId)
{
    std::vector<QString> out;
    model->GetDirFiles(dirId, out);
    return out;
}

// A seeded tree arrives with the server's order, its paths, and one request per folder.
void TestDataModelLoad::treeLoad()
{
    rzdev::DevServer& s = service->server();
    const std::string zeta = s.addFile(uid, "0", "zeta.txt", "zz");
    const std::string photos = s.addFolder(uid, "0", "Photos");
    const std::string alpha = s.addFile(uid, "0", "alpha.txt", "");
    const std::string empty = s.addFolder(uid, "0", "Empty");
    const std::string y2011 = s.addFolder(uid, photos, "2011");
    const std::string pic = s.addFile(uid, y2011, QString::fromUtf8("海边.jpg").toStdString(), "jpeg bytes");
    const std::string readme = s.addFile(uid, photos, "readme.md", "hello");

    // Four listings are expected (the root, Photos, 2011 and Empty), and the empty folder leaves
    // no child list behind. Lengths follow the content: "zz" gives "2" and an empty file gives
    // "0".
    QCOMPARE(model->LoadServerFileMap(), 1);
    QCOMPARE((*service)->requestCount(kListing), 4);  // the root and three folders

    QCOMPARE(children("0"), qs({zeta, photos, alpha, empty}));
    QCOMPARE(children(q(photos)), qs({y2011, readme}));
    QCOMPARE(children(q(y2011)), qs({pic}));
    std::vector<QString> none;
    QVERIFY(!model->GetDirFiles(q(empty), none));

    QCOMPARE(model->GetDirPath(q(y2011)), QString("/Photos/2011"));
    QCOMPARE(model->GetDirPath(q(pic)), QString::fromUtf8("/Photos/2011/海边.jpg"));
    QString id;
    QVERIFY(model->GetIDFromPath("/Photos/2011", id));
    QCOMPARE(id, q(y2011));

    _FileInfo info;
    QVERIFY(model->GetFileInfo(q(zeta), info));
    QVERIFY(!info.isDir);
    QCOMPARE(info.length, QString("2"));
    QCOMPARE(info.pid, QString("0"));
    QVERIFY(model->GetFileInfo(q(alpha), info));
    QCOMPARE(info.length, QString("0"));
    QVERIFY(model->GetFileInfo(q(photos), info));
    QVERIFY(info.isDir && info.sha1.isEmpty() && info.length.isEmpty());

    // A reload after clearing gives the same, not twice the same.
    model->ClearAllMapData();
    QCOMPARE(model->LoadServerFileMap(), 1);
    QCOMPARE(children("0"), qs({zeta, photos, alpha, empty}));
}

// A listing that names an id twice: the first record stays, the id stands twice in the list;
// two records under one path: the first (by id) holds the path.
void TestDataModelLoad::firstRecordWins()
{
    (*service)->setFault(kListing, rzdev::Fault::raw(R"({"err_code":0,"data":{"list":[
        {"id":"7","dir_id":"0","name":"first.txt","sha1":"aa","ltime":"1","length":"1"},
        {"id":"7","dir_id":"0","name":"second.txt","sha1":"bb","ltime":"2","length":"2"},
        {"id":"8","dir_id":"0","name":"same.txt","sha1":"cc","ltime":"3","length":"3"},
        {"id":"9","dir_id":"0","name":"same.txt","sha1":"dd","ltime":"4","length":"4"}]}})", 200, 1));
    // The root listing is answered with this raw body. Id 7 keeps first.txt and appears twice in
    // the root's list; "/same.txt" maps to 8, and "/second.txt" is not indexed.
    QCOMPARE(model->LoadServerFileMap(), 1);

    _FileInfo info;
    QVERIFY(model->GetFileInfo("7", info));
    QCOMPARE(info.name, QString("first.txt"));
    QCOMPARE(children("0"), std::vector<QString>({"7", "7", "8", "9"}));
    QString id;
    QVERIFY(!model->GetIDFromPath("/second.txt", id));
    QVERIFY(model->GetIDFromPath("/same.txt", id));
    QCOMPARE(id, QString("8"));
}

void TestDataModelLoad::loopingTreeEnds()
{
    rzdev::DevServer& s = service->server();
    const std::string top = s.addFolder(uid, "0", "LoopTop");
    const std::string mid = s.addFolder(uid, top, "Mid");
    const std::string low = s.addFolder(uid, mid, "Low");
    s.addFile(uid, low, "leaf.txt", "x");
    QVERIFY(s.addLoop(uid, low, top));  // Low also lists LoopTop, its own ancestor

    // Low's listing names LoopTop again, so the request count staying under 50 shows the walk
    // ends. LoopTop keeps the parent "0" from its first listing.
    QCOMPARE(model->LoadServerFileMap(), 1);
    QVERIFY((*service)->requestCount(kListing) < 50);
    QCOMPARE(model->GetDirPath(q(low)), QString("/LoopTop/Mid/Low"));
    QString id;
    QVERIFY(model->GetIDFromPath("/LoopTop/Mid/Low/leaf.txt", id));
    _FileInfo info;
    QVERIFY(model->GetFileInfo(q(top), info));
    QCOMPARE(info.pid, QString("0"));
}

void TestDataModelLoad::failedSubFolderKeepsWhatWasRead()
{
    // The root listing names a folder the service does not know: its own listing fails.
    (*service)->setFault(kListing, rzdev::Fault::raw(R"({"err_code":0,"data":{"list":[
        {"id":"70","dir_id":"0","name":"kept.txt","sha1":"aa","ltime":"1","length":"1"},
        {"id":"999999","pid":"0","name":"Gone","sha1":"","ltime":"1"},
        {"id":"71","dir_id":"0","name":"after.txt","sha1":"bb","ltime":"1","length":"1"}]}})", 200, 1));
    // The load returns 0. Record 70, read before the failing folder, is kept; 71, listed after it,
    // is expected to be absent, and the failing folder itself is never stored.
    QCOMPARE(model->LoadServerFileMap(), 0);

    _FileInfo info;
    QVERIFY(model->GetFileInfo("70", info));
    QVERIFY(!model->GetFileInfo("71", info));
    QVERIFY(!model->GetFileInfo("999999", info));
    QString id;
    QVERIFY(model->GetIDFromPath("/kept.txt", id));  // the path index is built from what was read
}

// While the walk waits on the service, the GUI thread still reads the model.
void TestDataModelLoad::readersDoNotWaitForTheNetwork()
{
    _FileInfo held;
    held.id = "500";
    held.pid = "0";
    held.name = "held.txt";
    // A record added before the load must still resolve to "/held.txt" afterwards, so the load
    // does not clear what is already there.
    model->AddFileInfo("500", "0", held);
    (*service)->setFault(kListing, rzdev::Fault::of(rzdev::Fault::Stall, 1));

    std::promise<int> loaded;
    std::thread loader([&] { loaded.set_value(model->LoadServerFileMap()); });
    // The stall holds the loader inside a listing request; waiting for the gate makes sure the
    // reader runs only while the load is blocked on the network.
    const bool stalled = (*service)->waitGateReached(kWaitMs);

    auto reader = std::async(std::launch::async, [&] {
        _FileInfo info;
        return model->GetFileInfo("500", info) && model->GetDirPath("500") == "/held.txt";
    });
    const bool answered = reader.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    (*service)->releaseGate();
    loader.join();
    QVERIFY(stalled);
    QVERIFY2(answered, "a reader waited for the listing");
    QVERIFY(reader.get());
    QCOMPARE(loaded.get_future().get(), 1);
    QCOMPARE(model->GetDirPath("500"), QString("/held.txt"));
}

void TestDataModelLoad::recycleBinList()
{
    rzdev::DevServer& s = service->server();
    const std::string first = s.addFile(uid, "0", "bin-1.txt", "1");
    const std::string second = s.addFile(uid, "0", "bin-2.txt", "22");
    const std::string folder = s.addFolder(uid, "0", "bin-dir");
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    QCOMPARE(http->DeleteFileFromServer(q(first)), 0);
    QCOMPARE(http->DeleteFileFromServer(q(second)), 0);
    QCOMPARE(http->DeleteDir(q(folder)), 0);

    // Page 1 with 5000 entries per page. Only the last three ids are compared, in deletion order,
    // after checking that there are at least three.
    QCOMPARE(model->GetRecycelFileInfoListFromServer(1, 5000), 1);
    std::vector<QString> order;
    model->GetRecycelFileVList(order);
    QVERIFY(order.size() >= 3);
    const std::vector<QString> last3(order.end() - 3, order.end());
    QCOMPARE(last3, qs({first, second, folder}));
    RacycleFileInfo entry;
    QVERIFY(model->GetRacycleFileInfo(q(folder), entry));
    QVERIFY(entry.size.isEmpty());
    QVERIFY(model->GetRacycleFileInfo(q(second), entry));
    QCOMPARE(entry.size, QString("2"));

    std::vector<QString> hotBefore;
    model->GetHotFileListVec(hotBefore);
    // Removing a bin entry drops it from both the order list and the map, and must leave the
    // hot-file list untouched.
    model->DelRacyleFileInfo(q(second));
    model->GetRecycelFileVList(order);
    QVERIFY(std::find(order.begin(), order.end(), q(second)) == order.end());
    QVERIFY(!model->GetRacycleFileInfo(q(second), entry));
    std::vector<QString> hotAfter;
    model->GetHotFileListVec(hotAfter);
    QCOMPARE(hotAfter, hotBefore);

    (*service)->setFault("recycle/get_list", rzdev::Fault::err(4, 1));
    // A failing request returns 0 and empties the bin list rather than keeping the earlier one.
    QCOMPARE(model->GetRecycelFileInfoListFromServer(1, 5000), 0);
    model->GetRecycelFileVList(order);
    QVERIFY(order.empty());
}

void TestDataModelLoad::hotFilesAndCategories()
{
    rzdev::DevServer& s = service->server();
    const std::string docs = s.addHotCategory("0", QString::fromUtf8("文档").toStdString());
    const std::string media = s.addHotCategory("0", "Media");
    const std::string slides = s.addHotCategory(docs, "Slides");
    const std::string papers = s.addHotCategory(docs, "Papers");
    QCOMPARE(s.addAccount("owner@rezmo.test", "owner-pw", "20001"), std::string("20001"));
    std::vector<std::string> hot;
    for (int i = 0; i < 5; ++i)
        hot.push_back(s.addHotFile(slides, "20001", "deck" + std::to_string(i) + ".ppt", "ppt", 10 - i));

    // Categories form a tree: each entry holds its parent id and its children in the order they
    // were added, and a category with no children has an empty list.
    QCOMPARE(model->GetHotFileCateListFromServer(), 1);
    const auto& categories = model->hotCategories;
    QVERIFY(categories.count(q(docs)) && categories.count(q(media)));
    QCOMPARE(categories.at(q(docs)).pid, QString("0"));
    QCOMPARE(categories.at(q(docs)).children, qs({slides, papers}));
    QCOMPARE(categories.at(q(slides)).pid, q(docs));
    QVERIFY(categories.at(q(media)).children.empty());

    int total = 0;
    // Page 1 of size 3 gives the first three hot files in the order they were added, while total
    // counts all five.
    QCOMPARE(model->GetHotFileListWithCateFromServer(1, 3, q(slides), total), 1);
    QCOMPARE(total, 5);
    std::vector<QString> order;
    model->GetHotFileListVec(order);
    QCOMPARE(order, qs({hot[0], hot[1], hot[2]}));
    std::map<QString, HotFileInfo> files;
    model->GetHotFileList(files);
    QCOMPARE(files.size(), size_t(3));
    HotFileInfo one;
    QVERIFY(model->GetHotFileInfo(order.front(), one));
    QCOMPARE(one.vuid, QString("20001"));
}

// After a successful load has filled the map, a failing category request returns 0 and leaves the
// map empty.
void TestDataModelLoad::failingCategoryRequestLeavesTheMapEmpty()
{
    service->server().addHotCategory("0", "Anything");
    QCOMPARE(model->GetHotFileCateListFromServer(), 1);
    QVERIFY(!model->hotCategories.empty());
    (*service)->setFault("cate/getList", rzdev::Fault::err(900, 1));
    QCOMPARE(model->GetHotFileCateListFromServer(), 0);
    QVERIFY(model->hotCategories.empty());
}

RZ_TEST_MAIN(TestDataModelLoad)
void TestDataModelLoad::expiredTokenInASubFolderIsRenewedOnce_data()
{
    QTest::addColumn<int>("faultCount");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("outcome");
    // The second listing (a sub-folder's) answers 702 once, or from then on every listing does:
    // the token is renewed once, and only what met 702 before it is sent again.
    QTest::newRow("once: renewed, sent again") << 1 << 1 << int(CRZDataMgr::LoadComplete);
    QTest::newRow("for good: the load fails") << -1 << 0 << int(CRZDataMgr::LoadFailed);
}

void TestDataModelLoad::expiredTokenInASubFolderIsRenewedOnce()
{
    QFETCH(int, faultCount);
    QFETCH(int, loaded);
    QFETCH(int, outcome);
    rzdev::DevServer& s = service->server();
    const std::string folder = s.addFolder(uid, "0", QString("Renewed%1").arg(faultCount).toStdString());
    const std::string inner = s.addFile(uid, folder, "inner.txt", "i");

    rzdev::Fault fault = rzdev::Fault::err(rzresult::kTokenExpired, faultCount);
    // skip = 1 lets the root listing through, so the expired-token error first meets the
    // sub-folder's listing.
    fault.skip = 1;
    (*service)->setFault(kListing, fault);
    // own starts at an outcome that neither row expects, so the check below proves that the load
    // wrote the caller's variable.
    CRZDataMgr::LoadOutcome own = CRZDataMgr::LoadDeeperNotListed;
    QCOMPARE(model->LoadServerFileMap(&own), loaded);
    QCOMPARE(int(model->LastLoadOutcome()), outcome);
    QCOMPARE(int(own), outcome);  // the caller's own, whatever another load leaves
    // Exactly one token request is made: even when the error never stops, renewal is tried only
    // once.
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
    // A folder is asked for twice at most: first with the old token, then with the renewed one.
    std::map<std::string, std::vector<std::string>> tokensOf;
    // Groups every listing request by the folder it asked for, keeping the tokens in the order
    // they were sent.
    for (const auto& r : (*service)->requests(kListing))
        tokensOf[r.part("dir_id")->value].push_back(r.part("token")->value);
    int again = 0;
    for (const auto& [dirId, tokens] : tokensOf) {
        QVERIFY2(tokens.size() <= 2, dirId.c_str());
        if (tokens.size() == 2) {
            QVERIFY(tokens[0] != tokens[1]);
            ++again;
        }
    }
    QVERIFY(again >= 1);
    if (faultCount == 1)
        QCOMPARE(again, 1);  // only the listing that met it
    _FileInfo info;
    // The inner file's record exists only when the load succeeded.
    QCOMPARE(model->GetFileInfo(q(inner), info), loaded == 1);
    if (loaded == 1)
        QCOMPARE(model->GetDirPath(q(inner)), "/" + QString("Renewed%1").arg(faultCount) + "/inner.txt");

    // A reload hands back its own outcome as well: the fault met once is spent, the lasting one
    // fails it again.
    own = CRZDataMgr::LoadDeeperNotListed;
    QCOMPARE(model->ReloadServerFileMap(&own), loaded);
    QCOMPARE(int(own), outcome);
    QCOMPARE(int(model->LastLoadOutcome()), outcome);
}

// A service that keeps handing out sub-folders: the walk lists kMaxFolderDepth levels below the
// root, keeps the records it met and says that deeper folders were not listed.
void TestDataModelLoad::deepTreeStopsAtTheDepthBound()
{
    // The chain has kMaxFolderDepth + 3 folders, each named "L"; chain[i] sits at level i + 1, so
    // "last.txt" goes into the folder at level kMaxFolderDepth.
    rzdev::DevServer& s = service->server();
    const int levels = kMaxFolderDepth + 3;
    std::vector<std::string> chain;
    std::string parent = "0";
    for (int level = 1; level <= levels; ++level) {
        parent = s.addFolder(uid, parent, "L");
        QVERIFY(!parent.empty());
        chain.push_back(parent);
    }
    s.addFile(uid, chain[kMaxFolderDepth - 1], "last.txt", "x");  // in the deepest listed folder

    // LoadFailed is not the expected outcome, so the check shows that the load overwrote own.
    CRZDataMgr::LoadOutcome own = CRZDataMgr::LoadFailed;
    QCOMPARE(model->LoadServerFileMap(&own), 1);
    QCOMPARE(int(model->LastLoadOutcome()), int(CRZDataMgr::LoadDeeperNotListed));
    QCOMPARE(int(own), int(CRZDataMgr::LoadDeeperNotListed));
    std::set<std::string> listed;
    for (const auto& r : (*service)->requests(kListing))
        listed.insert(r.part("dir_id")->value);
    QVERIFY(listed.count(chain[kMaxFolderDepth - 1]));   // level kMaxFolderDepth
    QVERIFY(!listed.count(chain[kMaxFolderDepth]));      // level kMaxFolderDepth + 1

    _FileInfo info;
    // The folder at level kMaxFolderDepth + 1 is recorded from its parent's listing, but it is
    // never listed itself, so it has no child list. The folder below it is never seen at all.
    QVERIFY(model->GetFileInfo(q(chain[kMaxFolderDepth]), info));  // met in its parent's listing
    QVERIFY(!model->GetFileInfo(q(chain[kMaxFolderDepth + 1]), info));
    std::vector<QString> list;
    QVERIFY(!model->GetDirFiles(q(chain[kMaxFolderDepth]), list));
    QString path;
    // Builds kMaxFolderDepth "/L" names, the path of the deepest listed folder, where "last.txt"
    // must be indexed.
    for (int level = 0; level < kMaxFolderDepth; ++level)
        path += "/L";
    QString id;
    QVERIFY(model->GetIDFromPath(path + "/last.txt", id));
}

#include "test_datamodel_load.moc"
