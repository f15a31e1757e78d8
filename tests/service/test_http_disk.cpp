// The folder listing and the operations on the user's disk, against the stand-in's in-memory
// disk and against scripted answers for the shapes it does not produce itself.
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <algorithm>
#include <limits>

using rzdev::Fault;
using rzresult::kNameTaken;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

namespace {
// "id:name:pid:d|f:length" per record, in key order.
QString describe(const std::map<QString, _FileInfo>& files)
{
    QStringList out;
    for (const auto& [id, f] : files)
        out << QString("%1:%2:%3:%4:%5").arg(id, f.name, f.pid, f.isDir ? "d" : "f", f.length);
    return out.join(' ');
}

// "pid=id,id" per folder, in key order.
QString describe(const std::map<QString, std::vector<QString>>& children)
{
    QStringList out;
    for (const auto& [pid, ids] : children)
        out << pid + "=" + QStringList(ids.begin(), ids.end()).join(',');
    return out.join(' ');
}
}  // namespace

// Runs RZHttpMgr's listing, folder and file calls against the test service's disk, or against
// bodies scripted per endpoint with setFault.
class TestHttpDisk : public ServiceTest {
    Q_OBJECT

private slots:
    // Runs the walk once with a single listing in flight and once with
    // RZHttpMgr::kListingsInFlight, so the results must not depend on how many requests overlap.
    void listingOfSeededTree_data()
    {
        QTest::addColumn<int>("inFlight");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("several at once") << int(RZHttpMgr::kListingsInFlight);
    }

    // Depth first, one request per folder, children in the server's order; one listing at a
    // time sends them in the walk's order.
    void listingOfSeededTree()
    {
        QFETCH(int, inFlight);
        TestService fresh;  // a disk of its own
        QVERIFY(fresh.isValid());
        // The walk uses whichever service is signed in, so the fresh one is signed in here, and
        // the shared service is signed in again at the end for the later tests.
        QCOMPARE(SignedIn::signIn(fresh), 0);
        const std::string u = fresh.uid().toStdString();
        // The file's content sets its reported length ("hello" reads "5"), and the last argument
        // comes back as its ltime (c.txt reads "102").
        const std::string a = fresh->addFile(u, "0", "a.txt", "hello", 100);
        const std::string top = fresh->addFolder(u, "0", "top");
        const std::string b = fresh->addFile(u, "0", "b.txt", "", 101);
        const std::string inner = fresh->addFolder(u, top, "inner");
        const std::string c = fresh->addFile(u, inner, "c.txt", "abc", 102);
        const std::string empty = fresh->addFolder(u, "0", "empty");

        std::map<QString, _FileInfo> files;
        std::map<QString, std::vector<QString>> children;
        // The root "0" is walked but is not itself a record, so six entries come back: three files
        // and three folders.
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileList("0", files, children, nullptr, inFlight), 0);
        QCOMPARE(int(files.size()), 6);
        QCOMPARE(files[QString::fromStdString(a)].length, QString("5"));
        QCOMPARE(files[QString::fromStdString(b)].length, QString("0"));  // empty file: "0", not ""
        QCOMPARE(files[QString::fromStdString(c)].pid, QString::fromStdString(inner));
        QCOMPARE(files[QString::fromStdString(c)].ltime, QString("102"));
        QVERIFY(!files[QString::fromStdString(c)].sha1.isEmpty());
        QVERIFY(files[QString::fromStdString(inner)].isDir);
        // Folders carry an empty length, files always a number.
        QVERIFY(files[QString::fromStdString(inner)].length.isEmpty());
        QVERIFY(!files[QString::fromStdString(a)].isDir);
        // Root's children keep the order the server listed them in, not name or id order.
        QCOMPARE(children["0"], std::vector<QString>({QString::fromStdString(a), QString::fromStdString(top),
                                                      QString::fromStdString(b), QString::fromStdString(empty)}));
        QVERIFY(!children.count(QString::fromStdString(empty)));  // an empty folder has no key

        std::vector<std::string> order;
        for (const auto& r : fresh->requests("dir/getlist"))
            order.push_back(r.part("dir_id")->value);
        // Depth first gives root, then top, then inner inside top, then empty; with several in
        // flight the requests can arrive in any order, so only the set of folders is compared.
        std::vector<std::string> walked{"0", top, inner, empty};
        if (inFlight > 1) {
            std::sort(order.begin(), order.end());
            std::sort(walked.begin(), walked.end());
        }
        QCOMPARE(order, walked);
        fresh->stop();
        SignedIn::signIn(service);
    }

    // A folder that lists its own ancestor ends the walk instead of recursing forever.
    void listingOfLoopEnds()
    {
        TestService fresh;
        QVERIFY(fresh.isValid());
        QCOMPARE(SignedIn::signIn(fresh), 0);
        const std::string u = fresh.uid().toStdString();
        const std::string top = fresh->addFolder(u, "0", "top");
        const std::string inner = fresh->addFolder(u, top, "inner");
        // inner now lists top as a child, which closes a loop top → inner → top.
        QVERIFY(fresh->addLoop(u, inner, top));
        std::map<QString, _FileInfo> files;
        std::map<QString, std::vector<QString>> children;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileList("0", files, children), 0);
        // Three requests are made (root, top, inner), and top is not listed a second time; inner's
        // entry for top adds no record and no children key, so only "0" and top appear.
        QCOMPARE(fresh->requestCount("dir/getlist"), 3);
        QCOMPARE(int(files.size()), 2);
        QCOMPARE(describe(children), QString("0=%1 %1=%2").arg(QString::fromStdString(top), QString::fromStdString(inner)));
        fresh->stop();
        SignedIn::signIn(service);
    }

    // Answer shapes, scripted for the root's listing (and for every listing when count is -1).
    void listingOfAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("children");
        QTest::addColumn<int>("requests");

        // The folder with this name stops the listing at that point: record 3 is never read, only
        // "1" is kept, and no request is made for folder 2.
        QTest::newRow("private-message folder ends the listing")
            << QByteArray(R"({"data":{"list":[{"id":"1","dir_id":"0","name":"a","sha1":"x","length":"3"},
                 {"id":"2","pid":"0","name":"Brixo私信文件","sha1":""},
                 {"id":"3","dir_id":"0","name":"c","sha1":"y"}]}})")
            << 1 << 0 << "1:a:0:f:3" << "0=1" << 1;
        // Sent for every listing, so folder 12 lists itself; integer id and pid are read as text,
        // and the second request ends the walk.
        QTest::newRow("integer folder id, loop to itself")
            << QByteArray(R"({"data":{"list":[{"id":12,"pid":0,"name":"F","sha1":""}]}})")
            << -1 << 0 << "12:F:0:d:" << "0=12" << 2;
        // Integer and text lengths both read as "2048", and a missing length reads as empty.
        QTest::newRow("length as integer, text or absent")
            << QByteArray(R"({"data":{"list":[{"id":"1","dir_id":"0","name":"a","sha1":"x","length":2048},
                 {"id":"2","dir_id":"0","name":"b","sha1":"x","length":"2048"},
                 {"id":"3","dir_id":"0","name":"c","sha1":"x"}]}})")
            << 1 << 0 << "1:a:0:f:2048 2:b:0:f:2048 3:c:0:f:" << "0=1,2,3" << 1;
        // The map keeps the first record for a repeated id, but the child list records the id each
        // time it is listed.
        QTest::newRow("repeated id keeps the first record")
            << QByteArray(R"({"data":{"list":[{"id":"1","dir_id":"0","name":"first","sha1":"x"},
                 {"id":"1","dir_id":"0","name":"second","sha1":"x"}]}})")
            << 1 << 0 << "1:first:0:f:" << "0=1,1" << 1;
        // The children key comes from each record's own dir_id, which is empty here because it is
        // an integer, giving "=1"; the entries 3 and "x" are not objects and are skipped.
        QTest::newRow("values of the wrong type read as empty")
            << QByteArray(R"({"data":{"list":[{"id":"1","dir_id":7,"name":5,"sha1":"x","ltime":[]}, 3, "x"]}})")
            << 1 << 0 << "1:::f:" << "=1" << 1;
        // A list that is not an array, or an answer with no data, still returns 0 with nothing
        // listed.
        QTest::newRow("list not an array") << QByteArray(R"({"data":{"list":{"id":"1"}}})") << 1 << 0 << ""
                                           << "" << 1;
        QTest::newRow("no data") << QByteArray(R"({"err_code":0})") << 1 << 0 << "" << "" << 1;
        // Folder 999 is not scripted and does not exist on the disk, so its listing returns
        // NotFound and the walk stops. It is already in root's children but not in the records,
        // and "2" is never read.
        QTest::newRow("failing sub-folder aborts, earlier entries stay")
            << QByteArray(R"({"data":{"list":[{"id":"1","dir_id":"0","name":"a","sha1":"x"},
                 {"id":"999","pid":"0","name":"gone","sha1":""},
                 {"id":"2","dir_id":"0","name":"b","sha1":"x"}]}})")
            << 1 << int(rzdev::errc::NotFound) << "1:a:0:f:" << "0=1,999" << 2;
        // A nonzero err_code is passed back as the result.
        QTest::newRow("service error") << QByteArray(R"({"err_code":5})") << 1 << 5 << "" << "" << 1;
        // Renewed once, sent again once, and then the walk gives up.
        QTest::newRow("token expired") << QByteArray(R"({"err_code":702})") << -1 << kTokenExpired << "" << "" << 2;
        // A body that is not JSON reads as kNoAnswer.
        QTest::newRow("not json") << QByteArray("<html>") << 1 << kNoAnswer << "" << "" << 1;
    }

    void listingOfAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(int, result);
        QFETCH(QString, files);
        QFETCH(QString, children);
        QFETCH(int, requests);
        // Status 200 with this body for count answers; the walk follows sub-folders into the real
        // disk once the scripted answers run out.
        service->setFault("dir/getlist", Fault::raw(body.toStdString(), 200, count));
        std::map<QString, _FileInfo> fileById;
        std::map<QString, std::vector<QString>> childrenOfDir;
        QCOMPARE(RZHttpMgr::InitInstance()->GetFileList("0", fileById, childrenOfDir), result);
        QCOMPARE(describe(fileById), files);
        QCOMPARE(describe(childrenOfDir), children);
        QCOMPARE(service->requestCount("dir/getlist"), requests);
        SignedIn::signIn(service);  // "token expired" renewed it
    }

    void createDir()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        // Preset so the comparison proves the answer's id overwrote it.
        QString newId = "stale";
        // Only the last segment of the path is sent as create_name, with the parent's name and id
        // sent separately.
        QCOMPARE(http->CreateDir("a/b/新建", "b", "0", newId), 0);
        const auto logged = service->requests("dir/create_dir");
        QCOMPARE(int(logged.size()), 1);
        QCOMPARE(logged.back().part("create_name")->value, std::string("新建"));
        QCOMPARE(logged.back().part("parent_name")->value, std::string("b"));
        QCOMPARE(logged.back().part("parent_id")->value, std::string("0"));
        const rzdev::DiskState disk = service->disk(uid);
        const auto* folder = disk.folder("0", "新建");
        QVERIFY(folder);
        // newId is the id the disk gave the created folder.
        QCOMPARE(newId, QString::fromStdString(folder->id));

        // A name without a slash is sent whole.
        QCOMPARE(http->CreateDir("whole", "", "0", newId), 0);
        QCOMPARE(service->requests("dir/create_dir").back().part("create_name")->value, std::string("whole"));

        // The name is taken: 6, and the error answer empties the id.
        QCOMPARE(http->CreateDir("新建", "", "0", newId), kNameTaken);
        QVERIFY(newId.isEmpty());
        // No answer leaves it.
        newId = "kept";
        // An empty body returns kNoAnswer and leaves the caller's id unchanged.
        service->setFault("dir/create_dir", Fault::of(Fault::EmptyBody));
        QCOMPARE(http->CreateDir("x", "", "0", newId), kNoAnswer);
        QCOMPARE(newId, QString("kept"));
    }

    void renameAndDelete()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        const std::string dir = service->addFolder(uid, "0", "old-dir");
        const std::string file = service->addFile(uid, "0", "old.txt", "x");
        // Renames keep both entries in root "0"; only the names change.
        QCOMPARE(http->ReNameDir(QString::fromStdString(dir), "目录"), 0);
        QCOMPARE(http->ReNameFile(QString::fromStdString(file), "文件.txt"), 0);
        QCOMPARE(service->requests("file/rename_file").back().part("new_name")->value, std::string("文件.txt"));
        QVERIFY(service->disk(uid).folder("0", "目录"));
        QVERIFY(service->disk(uid).file("0", "文件.txt"));

        // Deletion moves both entries into the disk's recycle list, so each id must be found there
        // exactly once.
        QCOMPARE(http->DeleteDir(QString::fromStdString(dir)), 0);
        QCOMPARE(http->DeleteFileFromServer(QString::fromStdString(file)), 0);
        const rzdev::DiskState disk = service->disk(uid);
        QVERIFY(!disk.folder("0", "目录"));
        QVERIFY(!disk.fileById(file));
        int inBin = 0;
        for (const auto& e : disk.recycle)
            inBin += (e.id == dir || e.id == file) ? 1 : 0;
        QCOMPARE(inBin, 2);
    }

    // The caller's id is replaced only by an id in the answer.
    void moveIds_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("idOut");
        for (bool folder : {true, false}) {
            const char* key = folder ? "dir_id" : "fid";
            const QByteArray tag = folder ? "folder " : "file ";
            // Opens the data object with the key for this kind, e.g. {"data":{"dir_id": for
            // folders; each row appends its value and the closing braces, so "integer id" becomes
            // {"data":{"dir_id":42}}.
            const QByteArray inData = QByteArray("{\"data\":{\"") + key + "\":";
            QTest::newRow(tag + "integer id") << folder << inData + "42}}" << 0 << "42";
            QTest::newRow(tag + "text id") << folder << inData + "\"43\"}}" << 0 << "43";
            // An error answer returns its err_code and keeps the caller's id "7".
            QTest::newRow(tag + "error without data") << folder << QByteArray(R"({"err_code":6})") << 6 << "7";
            // An id that is neither integer nor text still returns 0 but leaves "7".
            QTest::newRow(tag + "id of wrong type") << folder << inData + "[1]}}" << 0 << "7";
            QTest::newRow(tag + "no answer") << folder << QByteArray("") << kNoAnswer << "7";
        }
    }

    void moveIds()
    {
        QFETCH(bool, folder);
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, idOut);
        const char* endpoint = folder ? "dir/move_dir" : "file/move_file";
        // The empty-body row uses the EmptyBody kind, because a raw empty body would not produce a
        // no-answer case.
        service->setFault(endpoint, body.isEmpty() ? Fault::of(Fault::EmptyBody) : Fault::raw(body.toStdString()));
        QString id = "7";
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        QCOMPARE(folder ? http->MoveDir(id, "名", "0") : http->MoveServerFile(id, "名", "0"), result);
        QCOMPARE(id, idOut);
        // new_name is sent the same way whatever the answer.
        QCOMPARE(service->requests(endpoint).back().part("new_name")->value, std::string("名"));
    }

    void moveOnDisk()
    {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        const std::string target = service->addFolder(uid, "0", "target");
        const std::string dir = service->addFolder(uid, "0", "moving");
        const std::string file = service->addFile(uid, "0", "moving.txt", "x");
        QString dirId = QString::fromStdString(dir), fid = QString::fromStdString(file);
        QCOMPARE(http->MoveDir(dirId, "moved", QString::fromStdString(target)), 0);
        QCOMPARE(http->MoveServerFile(fid, "moving.txt", QString::fromStdString(target)), 0);
        // The test service answers a move with the folder's own id, so dirId stays the same.
        QCOMPARE(dirId, QString::fromStdString(dir));
        const rzdev::DiskState disk = service->disk(uid);
        QVERIFY(disk.folder(target, "moved"));
        QCOMPARE(disk.fileById(file)->dirId, target);
        // The same name in the target folder.
        const std::string twin = service->addFile(uid, "0", "moving.txt", "y");
        QString twinId = QString::fromStdString(twin);
        QCOMPARE(http->MoveServerFile(twinId, "moving.txt", QString::fromStdString(target)), kNameTaken);
    }

    void spaceInfo_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("total");
        // Text counts are parsed into qint64, so a total of 10737418240, past 32 bits, survives.
        QTest::newRow("texts, total above 4 GiB")
            << QByteArray(R"({"data":{"used":"1024","total":"10737418240"}})") << 0 << qint64(1024)
            << qint64(10737418240LL);
        // Only text values are read; JSON integers give 0, while the call still returns 0.
        QTest::newRow("integers read as 0") << QByteArray(R"({"data":{"used":1024,"total":2048}})") << 0
                                            << qint64(0) << qint64(0);
        // Text that is not a non-negative number, including "-5", reads as 0.
        QTest::newRow("not a number") << QByteArray(R"({"data":{"used":"lots","total":"-5"}})") << 0 << qint64(0)
                                      << qint64(0);
        // An error answer returns its err_code and still writes 0 to both outputs.
        QTest::newRow("error answer") << QByteArray(R"({"err_code":3})") << 3 << qint64(0) << qint64(0);
        // Counts of 2^63 and more never wrap negative: they read as the largest count.
        const qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("2^63 clamps") << QByteArray(R"({"data":{"used":"9223372036854775808","total":"9223372036854775807"}})")
                                     << 0 << most << most;
        QTest::newRow("2^64 - 1 clamps") << QByteArray(R"({"data":{"used":"18446744073709551615","total":"1"}})") << 0
                                         << most << qint64(1);
        QTest::newRow("beyond 64 bits clamps")
            << QByteArray(R"({"data":{"used":"123456789012345678901234567890","total":"5"}})") << 0 << most << qint64(5);
        // Only a body that can be parsed writes the outputs, so they keep the -1 preset by the
        // test.
        QTest::newRow("no answer") << QByteArray("not json") << kNoAnswer << qint64(-1) << qint64(-1);
    }

    void spaceInfo()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(qint64, used);
        QFETCH(qint64, total);
        service->setFault("file/get_quota", Fault::raw(body.toStdString()));
        // Preset to -1 so the test can tell whether the call wrote the outputs.
        qint64 u = -1, t = -1;
        QCOMPARE(RZHttpMgr::InitInstance()->GetSpaceInfo(u, t), result);
        QCOMPARE(u, used);
        QCOMPARE(t, total);
    }

};

RZ_TEST_MAIN(TestHttpDisk)
#include "test_http_disk.moc"
