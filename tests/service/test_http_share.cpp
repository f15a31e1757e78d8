// The recycle bin, the hot files and their categories, and sharing, against the stand-in and
// against scripted answers for shapes it does not produce itself.
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

using rzdev::Fault;
using rzresult::kAlreadyInDisk;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

class TestHttpShare : public ServiceTest {
    Q_OBJECT

private slots:
    void recycleListAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("entries");  // id:name:dirId:size:dtime:ctime
        QTest::addColumn<QString>("ids");
        // Expected entries appear in std::map key order, so the digits sort before "pre". The
        // folder is told apart by its empty size, and the third entry keeps its dir_id 4.
        QTest::newRow("three, the second a folder")
            << QByteArray(R"({"data":[{"id":"1","name":"a","dir_id":"0","size":"5","dtime":"9","ctime":"8"},
                 {"id":"2","name":"文件夹","dir_id":"0","size":"","dtime":"9","ctime":"8"},
                 {"id":"3","name":"c","dir_id":"4","size":"7","dtime":"9","ctime":"8"}]})")
            << 0 << "1:a:0:5:9:8 2:文件夹:0::9:8 3:c:4:7:9:8 pre:kept::::" << "pre 1 2 3";
        // The map keeps the first name for id 1, while the order vector gets both ids appended;
        // missing fields become empty text.
        QTest::newRow("repeated id keeps the first")
            << QByteArray(R"({"data":[{"id":"1","name":"first"},{"id":"1","name":"second"}]})") << 0
            << "1:first:::: pre:kept::::" << "pre 1 1";
        // The err_code itself becomes the result, and nothing is added to the map or the order.
        QTest::newRow("error without data") << QByteArray(R"({"err_code":8})") << 8 << "pre:kept::::" << "pre";
        QTest::newRow("not json") << QByteArray("<html>") << kNoAnswer << "pre:kept::::" << "pre";
    }

    void recycleListAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, entries);
        QFETCH(QString, ids);
        service->setFault("recycle/get_list", Fault::raw(body.toStdString()));
        // Both containers start with a "pre" entry, so every row also checks that the call appends
        // and never clears what the caller already had.
        std::map<QString, RacycleFileInfo> map{{"pre", RacycleFileInfo{"pre", "kept", "", "", "", "", ""}}};
        std::vector<QString> order{"pre"};
        QCOMPARE(RZHttpMgr::InitInstance()->GetRacycleFileList("1", "5000", map, order), result);
        QStringList got;
        // Each line is built as id:name:dirId:size:dtime:ctime, the same layout the entries column
        // uses.
        for (const auto& [id, e] : map)
            got << QStringList({id, e.name, e.dirId, e.size, e.dtime, e.ctime}).join(':');
        QCOMPARE(got.join(' '), entries);
        QCOMPARE(QStringList(order.begin(), order.end()).join(' '), ids);
    }

    // Delete fills the bin, restore empties it, purge and truncate remove for good.
    void recycleRoundTrip()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        const std::string file = service->addFile(uid, "0", "bin.txt", "x");
        const std::string dir = service->addFolder(uid, "0", "bin-dir");
        QCOMPARE(http->DeleteFileFromServer(QString::fromStdString(file)), 0);
        QCOMPARE(http->DeleteDir(QString::fromStdString(dir)), 0);

        std::map<QString, RacycleFileInfo> entries;
        std::vector<QString> ids;
        QCOMPARE(http->GetRacycleFileList("1", "5000", entries, ids), 0);
        QCOMPARE(entries[QString::fromStdString(file)].name, QString("bin.txt"));
        // The size is the content's byte count: "x" gives 1, while the folder's empty size is how
        // the bin marks a folder.
        QCOMPARE(entries[QString::fromStdString(file)].size, QString("1"));
        QVERIFY(entries[QString::fromStdString(dir)].size.isEmpty());

        QCOMPARE(http->ReStoreRacycleFile(QString::fromStdString(file)), 0);
        QVERIFY(service->disk(uid).fileById(file));
        // A restore whose name is taken again: 4.
        QCOMPARE(http->DeleteFileFromServer(QString::fromStdString(file)), 0);
        // A new bin.txt at the root, while the original sits in the bin, is what makes the next
        // restore collide.
        service->addFile(uid, "0", "bin.txt", "y");
        QCOMPARE(http->ReStoreRacycleFile(QString::fromStdString(file)), kAlreadyInDisk);

        // The folder is restored and then deleted again, so it is back in the bin for the purge.
        // The file is still in the bin after its failed restore, so DeleteRecycleFile purges it.
        QCOMPARE(http->ReStoreRacycleDir(QString::fromStdString(dir)), 0);
        QCOMPARE(http->DeleteDir(QString::fromStdString(dir)), 0);
        QCOMPARE(http->DeleteRecycleDir(QString::fromStdString(dir)), 0);
        QCOMPARE(http->DeleteRecycleFile(QString::fromStdString(file)), 0);
        QVERIFY(service->disk(uid).recycle.empty());

        const std::string other = service->addFile(uid, "0", "other.txt", "z");
        QCOMPARE(http->DeleteFileFromServer(QString::fromStdString(other)), 0);
        // A single call empties the bin, with no per-entry purge.
        QCOMPARE(http->ClearRecycleAll(), 0);
        QVERIFY(service->disk(uid).recycle.empty());
    }

    void hotFileAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("ids");
        QTest::newRow("total as text") << QByteArray(R"({"data":{"total":"120","items":[]}})") << 0 << 120 << "";
        QTest::newRow("total as integer") << QByteArray(R"({"data":{"total":121}})") << 0 << 121 << "";
        // Text that is not a number sets the count to 0, while a missing total leaves the -1 the
        // caller passed in.
        QTest::newRow("total not a number") << QByteArray(R"({"data":{"total":"many"}})") << 0 << 0 << "";
        QTest::newRow("no total keeps it") << QByteArray(R"({"data":{"items":[{"id":"1"}]}})") << 0 << -1 << "1";
        // The order vector keeps all three ids, but the map keeps the first name, which
        // hotFileAnswers checks for this row.
        QTest::newRow("repeated id")
            << QByteArray(R"({"data":{"items":[{"id":"1","name":"first"},{"id":"2"},{"id":"1","name":"again"}]}})")
            << 0 << -1 << "1 2 1";
        // Even with a non-zero err_code, the total and items are still read, and the code is
        // returned as the result.
        QTest::newRow("error still reads the page")
            << QByteArray(R"({"err_code":5,"data":{"total":"3","items":[{"id":"9"}]}})") << 5 << 3 << "9";
        // This row reads neither the total nor the items, even though the answer carries both.
        QTest::newRow("token expired reads nothing")
            << QByteArray(R"({"err_code":702,"data":{"total":"3","items":[{"id":"9"}]}})") << kTokenExpired << -1 << "";
        QTest::newRow("not json") << QByteArray("<html>") << kNoAnswer << -1 << "";
    }

    void hotFileAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(int, total);
        QFETCH(QString, ids);
        service->setFault("file/hot", Fault::raw(body.toStdString()));
        std::map<QString, HotFileInfo> entries;
        std::vector<QString> order;
        int count = -1;
        QCOMPARE(RZHttpMgr::InitInstance()->GetHotFileList("1", "50", entries, order, count, "3"), result);
        QCOMPARE(count, total);
        QCOMPARE(QStringList(order.begin(), order.end()).join(' '), ids);
        if (ids.startsWith("1 2 1"))
            QCOMPARE(entries["1"].name, QString("first"));
        // Signs in again after every row, so each row starts from a fresh sign-in whatever its
        // scripted answer returned.
        SignedIn::signIn(service);
    }

    // A real page from the stand-in: 50 of 60, in order, every field.
    void hotFilePage()
    {
        const std::string owner = service->addAccount("hot@rezmo.test", "pw");
        const std::string cat = service->addHotCategory("0", "cat");
        std::vector<std::string> made;
        for (int i = 0; i < 60; ++i)
            made.push_back(service->addHotFile(cat, owner, "热门" + std::to_string(i) + ".txt", "bytes", i));
        std::map<QString, HotFileInfo> entries;
        std::vector<QString> ids;
        int total = 0;
        QCOMPARE(RZHttpMgr::InitInstance()->GetHotFileList("1", "50", entries, ids, total,
                                                          QString::fromStdString(cat)),
                 0);
        QCOMPARE(total, 60);
        QCOMPARE(int(ids.size()), 50);
        QCOMPARE(int(entries.size()), 50);
        const HotFileInfo& first = entries[ids[0]];
        QVERIFY(first.name.startsWith("热门"));
        // "5" is the byte count of the content "bytes".
        QCOMPARE(first.size, QString("5"));
        QCOMPARE(first.vuid, QString::fromStdString(owner));
        QVERIFY(!first.ctime.isEmpty());
        QVERIFY(!first.count.isEmpty());
        const auto logged = service->requests("file/hot");
        // The request sends the signed-in uid as cuid and the category as cid.
        QCOMPARE(logged.back().part("cuid")->value, uid);
        QCOMPARE(logged.back().part("cid")->value, cat);
    }

    void categories()
    {
        // Some ids and pids are JSON integers rather than text, and id 5 names its parent 4 before
        // 4 appears in the answer.
        service->setFault("cate/getList", Fault::raw(R"({"data":[{"id":"1","pid":"0","name":"文档"},
            {"id":2,"pid":1,"name":"a"},{"id":"3","pid":"1","name":"b"},
            {"id":"5","pid":"4","name":"orphan"},{"id":"4","pid":"0","name":"late parent"}]})"));
        std::map<QString, HotFileCateInfo> cats;
        QCOMPARE(RZHttpMgr::InitInstance()->GetHotFileCateList("0", cats), 0);
        // All five categories are kept, the orphan 5 included.
        QCOMPARE(int(cats.size()), 5);
        QCOMPARE(cats["1"].name, QString("文档"));
        // Children are listed under their parent in answer order, and an integer id is read as
        // text.
        QCOMPARE(cats["1"].children, std::vector<QString>({"2", "3"}));
        QCOMPARE(cats["2"].pid, QString("1"));
        QVERIFY(cats["4"].children.empty());  // its child came before it
        QCOMPARE(service->requests("cate/getList").back().part("pid")->value, std::string("0"));

        // Unlike the hot file list, an error here reads none of the data, so "9" is never added.
        service->setFault("cate/getList", Fault::raw(R"({"err_code":3,"data":[{"id":"9"}]})"));
        QCOMPARE(RZHttpMgr::InitInstance()->GetHotFileCateList("0", cats), 3);
        QVERIFY(!cats.count("9"));
    }

    void saveHotFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("fid");
        QTest::addColumn<QString>("name");
        QTest::newRow("saved") << QByteArray(R"({"data":{"fid":"77","name":"新名"}})") << 0 << "77" << "新名";
        // An error clears the id but leaves the caller's name unchanged.
        QTest::newRow("already saved") << QByteArray(R"({"err_code":4})") << kAlreadyInDisk << "" << "kept";
        QTest::newRow("no name keeps it") << QByteArray(R"({"data":{"fid":"78"}})") << 0 << "78" << "kept";
        // Without a parsable answer, both the id and the name keep what the caller passed in.
        QTest::newRow("not json") << QByteArray("<html>") << kNoAnswer << "5" << "kept";
    }

    void saveHotFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, fid);
        QFETCH(QString, name);
        service->setFault("file/save_file_to_my_box", Fault::raw(body.toStdString()));
        // Both arguments are in and out: the id goes in as the hot file and comes back as the
        // saved file's fid.
        QString id = "5", n = "kept";
        QCOMPARE(RZHttpMgr::InitInstance()->SaveHotFileToMyRezmo(id, n), result);
        QCOMPARE(id, fid);
        QCOMPARE(n, name);
    }

    void saveHotFileIntoDisk()
    {
        const std::string owner = service->addAccount("saver@rezmo.test", "pw");
        const std::string hot = service->addHotFile(service->addHotCategory("0", "c"), owner, "keep.txt", "k");
        // name starts empty, so the check below proves it was filled from the answer.
        QString id = QString::fromStdString(hot), name;
        QCOMPARE(RZHttpMgr::InitInstance()->SaveHotFileToMyRezmo(id, name), 0);
        QCOMPARE(name, QString("keep.txt"));
        const rzdev::DiskState disk = service->disk(uid);
        // The returned id is checked against uid's own disk, so it is the saved copy's id, not the
        // hot file's.
        QVERIFY(disk.fileById(id.toStdString()));
    }

    void shareLink()
    {
        const std::string file = service->addFile(uid, "0", "shared.txt", "s");
        // It starts as "stale", so the success check proves it was overwritten and the failure
        // check proves it was cleared.
        QString url = "stale";
        QCOMPARE(RZHttpMgr::InitInstance()->ShareFile(QString::fromStdString(file), url), 0);
        QVERIFY(url.startsWith("http"));
        QCOMPARE(QString::fromStdString(service->disk(uid).fileById(file)->shareUrl), url);
        service->setFault("file/share_file", Fault::err(rzdev::errc::NotFound));
        QCOMPARE(RZHttpMgr::InitInstance()->ShareFile(QString::fromStdString(file), url), int(rzdev::errc::NotFound));
        QVERIFY(url.isEmpty());
    }

    void shareByEmail()
    {
        const std::string file = service->addFile(uid, "0", "mail.txt", "m");
        QString fid = QString::fromStdString(file);
        // A non-ASCII address is used, so the stored pair shows the encoding sent.
        QString to = "友@mail.test";
        QCOMPARE(RZHttpMgr::InitInstance()->ShareWithEmail(fid, to), 0);
        const auto shares = service->disk(uid).emailShares;
        QCOMPARE(int(shares.size()), 1);
        QCOMPARE(shares[0].first, file);
        QCOMPARE(shares[0].second, to.toStdString());  // sent as UTF-8
    }

};

RZ_TEST_MAIN(TestHttpShare)
#include "test_http_share.moc"
