// A folder and a bin of 100,000 entries list completely, the way a real disk holds them; an
// answer beyond the listing bound is still no usable answer, and small answers keep their bound.
#include "RZHttpMgr.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

using rzdev::Fault;
using rzresult::kNoAnswer;
using rzresult::kOk;

namespace {
// Used both to build the scripted bodies and as the record count and last name that a complete
// parse must reach.
constexpr int kEntries = 100000;

// Test data carries the kind as an int, and listsOfADisk casts it back with Kind(kind).
enum Kind { Folder, Bin };

// Entries shaped like the service's, with names and ids that tell each one apart.
std::string FolderListing(int entries)
{
    // Each entry takes roughly 160 bytes, so the reserve keeps 100,000 appends from reallocating
    // again and again.
    std::string list;
    list.reserve(size_t(entries) * 160);
    for (int i = 0; i < entries; ++i) {
        if (i)
            list += ',';
        const std::string n = std::to_string(i);
        // Ids are "9" followed by the index, and names are photo-<index>.jpg. Every id and name is
        // therefore unique, and the last name shows whether the final entry was read.
        list += R"({"id":"9)" + n + R"(","dir_id":"0","name":"photo-)" + n
                + R"(.jpg","sha1":"da39a3ee5e6b4b0d3255bfef95601890afd80709","length":)"
                + std::to_string(1000 + i) + R"(,"ltime":"1700000000"})";
    }
    // Folder answers nest the entries under data.list.
    return R"({"err_code":0,"data":{"list":[)" + list + "]}}";
}

std::string BinListing(int entries)
{
    std::string list;
    list.reserve(size_t(entries) * 140);
    for (int i = 0; i < entries; ++i) {
        if (i)
            list += ',';
        const std::string n = std::to_string(i);
        list += R"({"id":"9)" + n + R"(","name":"photo-)" + n
                + R"(.jpg","dir_id":"0","size":"1000","dtime":"1700000000","ctime":"1600000000"})";
    }
    // Bin answers put the entries straight into data, as an array, with size as text.
    return R"({"err_code":0,"data":[)" + list + "]}";
}

const char* EndpointOf(Kind kind)
{
    // The same path is used both to script the answer and to count requests, so the two always
    // refer to one endpoint.
    return kind == Folder ? "dir/getlist" : "recycle/get_list";
}
}  // namespace

class TestHttpLargeLists : public ServiceTest {
    Q_OBJECT

private slots:
    void listsOfADisk_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("overBound");
        QTest::addColumn<int>("result");
        QTest::newRow("folder of 100,000 files") << int(Folder) << false << kOk;
        QTest::newRow("bin of 100,000 entries") << int(Bin) << false << kOk;
        QTest::newRow("folder answer past the bound") << int(Folder) << true << kNoAnswer;
        QTest::newRow("bin answer past the bound") << int(Bin) << true << kNoAnswer;
    }

    void listsOfADisk()
    {
        QFETCH(int, kind);
        QFETCH(bool, overBound);
        QFETCH(int, result);
        if (overBound) {
            // Streamed by the stand-in: blanks after a valid start, one byte past the bound.
            Fault f = Fault::after(Fault::Size, RZRequest::kMaxListingBodyBytes + 1, 1);
            // On its own, this start is a valid empty listing. kNoAnswer can therefore come only
            // from the size bound, never from a parse failure.
            f.body = kind == Folder ? R"({"err_code":0,"data":{"list":[]}})" : R"({"err_code":0,"data":[]})";
            service->setFault(EndpointOf(Kind(kind)), f);
        } else {
            const std::string body = kind == Folder ? FolderListing(kEntries) : BinListing(kEntries);
            // Ten quarters is two and a half times the small bound. A body this large passes only
            // because listings get kMaxListingBodyBytes instead.
            QVERIFY(body.size() > 10 * RZRequest::kMaxBodyBytes / 4);  // far beyond a small answer's bound
            service->setFault(EndpointOf(Kind(kind)), Fault::raw(body, 200, 1));
        }

        RZHttpMgr* http = RZHttpMgr::InitInstance();
        int got = -1;
        size_t records = 0;
        QString last;
        if (kind == Folder) {
            std::map<QString, _FileInfo> files;
            std::map<QString, std::vector<QString>> children;
            got = http->GetFileList("0", files, children);
            records = files.size();
            // children["0"] would insert an empty vector if none existed; the guard leaves last
            // empty when nothing was listed.
            if (!children["0"].empty())
                last = files[children["0"].back()].name;
        } else {
            std::map<QString, RacycleFileInfo> entries;
            std::vector<QString> ids;
            got = http->GetRacycleFileList("1", "100000", entries, ids);
            records = entries.size();
            if (!ids.empty())
                last = entries[ids.back()].name;
        }
        QCOMPARE(got, result);
        // Exactly one request in every row, over-bound included, so a failed listing is never
        // requested again.
        QCOMPARE(service->requestCount(EndpointOf(Kind(kind))), 1);
        if (result == kOk) {
            QCOMPARE(int(records), kEntries);
            // With kEntries at 100,000 this expects photo-99999.jpg, which shows order was kept to
            // the last entry.
            QCOMPARE(last, QString("photo-%1.jpg").arg(kEntries - 1));
        }
    }

    // The small bound still holds for every other answer.
    void smallAnswersKeepTheirBound()
    {
        // The quota answer's start is valid JSON. Only the one extra byte beyond kMaxBodyBytes
        // turns it into kNoAnswer.
        Fault f = Fault::after(Fault::Size, RZRequest::kMaxBodyBytes + 1, 1);
        f.body = R"({"err_code":0,"data":{"used":"7","total":"9"}})";
        service->setFault("file/get_quota", f);
        qint64 used = 0, total = 0;
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(used, total), kNoAnswer);
    }
};

RZ_TEST_MAIN(TestHttpLargeLists)
#include "test_http_largelists.moc"
