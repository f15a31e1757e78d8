// The changes to the disk without any window, against the stand-in: what each sends, the
// result and notice it hands back, and that the data model follows only what the service did.
#include "CRZDataMgr.h"
#include "RZDiskOps.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

using RZDiskOps::Notice;
using rzdev::Fault;

namespace {
// Turns the std::string ids that the service helpers return into the QString ids that the model
// and RZDiskOps take.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Maps a result code to the fault the service should produce. kNoAnswer becomes a reply that is
// not JSON, since no usable answer has no error code of its own; any other code is sent back as
// that error, e.g. FaultFor(kNameTaken) gives Fault::err(kNameTaken).
Fault FaultFor(int code) { return code == rzresult::kNoAnswer ? Fault::of(Fault::NotJson) : Fault::err(code); }
}  // namespace

class TestDiskOps : public ServiceTest {
    Q_OBJECT

private:
    // The data manager is one shared instance for every case, so each case's init reloads it from
    // scratch and nothing read in one case leaks into the next.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // Counts the cases run so far, so each case's folder gets a fresh name: the first is "case1",
    // the second "case2". createFolderInCurrent expects that name as parent_name.
    int caseNumber = 0;
    std::string top;  // the case's own folder below the root

    // Clears the model, reads the whole tree from the service again, then empties the request log.
    // Request counts taken afterwards see only the operation under test, not the listings of the
    // load.
    void Reload()
    {
        model->ClearAllMapData();
        model->LoadServerFileMap();
        service->clearLog();
    }
    // Whether GetFileInfo found the id is dropped here; cases that need to know call Known
    // instead.
    FileInfo Record(const std::string& id)
    {
        FileInfo record;
        model->GetFileInfo(Q(id), record);
        return record;
    }
    bool Known(const QString& id)
    {
        FileInfo record;
        return model->GetFileInfo(id, record);
    }
    // Deletes the ids on the service and reads the bin into the model.
    void ToBin(const std::vector<std::string>& ids)
    {
        // Each deletion goes through RZDiskOps and must return code 0. The bin is then read in a
        // single page of up to 5000 entries, and the read must return 1.
        for (const std::string& id : ids)
            QCOMPARE(RZDiskOps::Delete(Record(id)).code, 0);
        QCOMPARE(model->GetRecycelFileInfoListFromServer(1, 5000), 1);
        service->clearLog();
    }
    // Looks only at the model's bin map, so it reflects the last bin read and what the operations
    // changed in the model since.
    bool InBin(const std::string& id)
    {
        RacycleFileInfo entry;
        return model->GetRacycleFileInfo(Q(id), entry);
    }

private slots:
    // A folder of the case's own, the model loaded from the service as it stands.
    void init()
    {
        // The base set-up runs first because the folder below is made through service and uid.
        ServiceTest::init();
        // The folder is made under the root, id "0", and an empty id means it was not made.
        top = service->addFolder(uid, "0", "case" + std::to_string(++caseNumber));
        QVERIFY(!top.empty());
        // Reloads after making the folder so the model knows it before any case adds items below
        // it.
        Reload();
    }

    // In the requests column, 0 means the client refuses without sending anything. -1 means only
    // "at least one", because after an expired token the request may be renewed and sent again.
    void move_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("target");  // "empty", "taken", "self", "child"
        QTest::addColumn<int>("fault");       // -1: none
        QTest::addColumn<bool>("told");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("notice");
        QTest::addColumn<int>("requests");

        // none (-1) means no fault is set on the move endpoint.
        const int ok = rzresult::kOk, none = -1;
        // A taken name gives MoveNameTaken even in the quiet rows, while no answer or an expired
        // token gives a notice only when told. So the failure mode only decides whether generic
        // failures are shown.
        QTest::newRow("file into an empty folder") << false << "empty" << none << false << ok << int(Notice::None) << 1;
        QTest::newRow("folder into an empty folder") << true << "empty" << none << true << ok << int(Notice::None) << 1;
        QTest::newRow("file onto a taken name") << false << "taken" << none << false << rzresult::kNameTaken
                                                << int(Notice::MoveNameTaken) << 1;
        QTest::newRow("folder onto a taken name, told") << true << "taken" << none << true << rzresult::kNameTaken
                                                        << int(Notice::MoveNameTaken) << 1;
        // Moving a folder into itself or below it ends with kNoAnswer and MoveIntoItself whether
        // told or quiet, and with no request sent.
        QTest::newRow("folder into itself") << true << "self" << none << false << rzresult::kNoAnswer
                                            << int(Notice::MoveIntoItself) << 0;
        QTest::newRow("folder below itself, told") << true << "child" << none << true << rzresult::kNoAnswer
                                                   << int(Notice::MoveIntoItself) << 0;
        QTest::newRow("no answer, quiet") << false << "empty" << rzresult::kNoAnswer << false << rzresult::kNoAnswer
                                          << int(Notice::None) << 1;
        QTest::newRow("no answer, told") << true << "empty" << rzresult::kNoAnswer << true << rzresult::kNoAnswer
                                         << int(Notice::MoveFailed) << 1;
        QTest::newRow("token expired, quiet") << true << "empty" << rzresult::kTokenExpired << false
                                              << rzresult::kTokenExpired << int(Notice::None) << -1;
        QTest::newRow("token expired, told") << false << "empty" << rzresult::kTokenExpired << true
                                             << rzresult::kTokenExpired << int(Notice::MoveFailed) << -1;
    }
    // The model moves the item only when the service did; a refusal names its notice.
    void move()
    {
        QFETCH(bool, folder);
        QFETCH(QString, target);
        QFETCH(int, fault);
        QFETCH(bool, told);
        QFETCH(int, code);
        QFETCH(int, notice);
        QFETCH(int, requests);

        // The item is a folder or a file named "item" in the case folder. Only folder rows get a
        // child, so the "child" target appears only in folder rows.
        const std::string item = folder ? service->addFolder(uid, top, "item") : service->addFile(uid, top, "item", "x");
        const std::string child = folder ? service->addFolder(uid, item, "child") : std::string();
        const std::string empty = service->addFolder(uid, top, "empty");
        const std::string taken = service->addFolder(uid, top, "taken");
        // An item of the same kind and name already sits in taken, so moving there collides.
        QVERIFY(!(folder ? service->addFolder(uid, taken, "item") : service->addFile(uid, taken, "item", "y")).empty());
        const std::string to = target == "empty" ? empty : target == "taken" ? taken : target == "self" ? item : child;
        // Reloads after seeding and before any fault is set, so the load's own requests are
        // neither faulted nor counted.
        Reload();
        const std::string endpoint = folder ? "dir/move_dir" : "file/move_file";
        if (fault >= 0)
            service->setFault(endpoint, FaultFor(fault));
        if (target == "self" || target == "child")
            service->setMoveIntoItselfAccepted(true);  // refused by the client all the same

        // The snapshot is taken from the model before the move, and out.before must keep exactly
        // this record.
        const FileInfo before = Record(item);
        const RZDiskOps::Outcome out =
            RZDiskOps::Move(before, Q(to), told ? RZDiskOps::Failures::Told : RZDiskOps::Failures::Quiet);
        // Turned off right after the call, so the acceptance holds only for this one move.
        service->setMoveIntoItselfAccepted(false);

        QCOMPARE(out.code, code);
        QCOMPARE(int(out.notice), notice);
        // In every row Done() is true exactly when the code is kOk.
        QCOMPARE(out.Done(), code == rzresult::kOk);
        if (requests >= 0)
            QCOMPARE(service->requestCount(endpoint), requests);
        else
            QVERIFY(service->requestCount(endpoint) >= 1);  // renewed and sent again, or not
        QCOMPARE(out.before.id, before.id);
        // out.before still names the case folder as parent, even after a successful move.
        QCOMPARE(out.before.pid, Q(top));
        const FileInfo now = Record(item);
        // On success the returned record and the model agree on the new parent, and the target's
        // child list in the model holds the item.
        if (out.Done()) {
            QCOMPARE(out.record.pid, Q(to));
            QCOMPARE(now.pid, Q(to));
            std::vector<QString> moved;
            model->GetDirFiles(Q(to), moved);
            QVERIFY(std::find(moved.begin(), moved.end(), Q(item)) != moved.end());
        } else {
            // A refused or failed move must not touch the model.
            QCOMPARE(now.pid, Q(top));  // the model is left as it was
            QCOMPARE(out.record.pid, Q(top));
        }
    }

    // A moved item under the new id the answer gives it: the model re-keys it and its sub-tree.
    void moveUnderNewId()
    {
        const std::string item = service->addFolder(uid, top, "item");
        const std::string inner = service->addFile(uid, item, "inner.txt", "x");
        const std::string to = service->addFolder(uid, top, "to");
        Reload();
        // The service now answers the move with a different id for the item.
        service->setMoveGivesNewId(true);
        const RZDiskOps::Outcome out = RZDiskOps::Move(Record(item), Q(to));
        service->setMoveGivesNewId(false);
        QVERIFY(out.Done());
        QCOMPARE(out.before.id, Q(item));
        QVERIFY(out.record.id != Q(item));
        // The old id is gone from the model, so nothing is left under both ids.
        QVERIFY(!Known(Q(item)));
        QCOMPARE(Record(out.record.id.toStdString()).pid, Q(to));
        // The file inside now points at the folder's new id, which shows the sub-tree was re-keyed
        // and not just the moved folder.
        QCOMPARE(Record(inner).pid, out.record.id);
    }

    // The worker's move takes the item as the model holds it now, and tells every failure.
    void moveCurrent()
    {
        const std::string item = service->addFolder(uid, top, "item");
        const std::string to = service->addFolder(uid, top, "to");
        Reload();
        // The rename changes the name in the model after the folder was loaded, so a move that
        // used a record read earlier would send the old name.
        QVERIFY(RZDiskOps::Rename(Q(item), "renamed", true).Done());
        // Clears the log so that only the move request is counted below.
        service->clearLog();
        const RZDiskOps::Outcome out = RZDiskOps::MoveCurrent(Q(item), Q(to));
        QVERIFY(out.Done());
        const auto sent = service->requests("dir/move_dir");
        QCOMPARE(int(sent.size()), 1);
        // The move sends the current name "renamed", which shows the record was read at the time
        // of the move.
        QCOMPARE(Q(sent.front().part("new_name")->value), QString("renamed"));

        // An id the model does not know gives MoveFailed with no failure mode passed, and the
        // unchanged count of 1 shows that nothing was sent.
        const RZDiskOps::Outcome gone = RZDiskOps::MoveCurrent("no-such-id", Q(to));
        QCOMPARE(int(gone.notice), int(Notice::MoveFailed));
        QVERIFY(!gone.Done());
        QCOMPARE(service->requestCount("dir/move_dir"), 1);
    }

    void createFolder_data()
    {
        // A non-empty answer replaces the service's whole reply, e.g. an err_code of 0 with no id
        // in data.
        QTest::addColumn<QByteArray>("answer");  // empty: the stand-in's own
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::newRow("created") << QByteArray() << -1 << int(rzresult::kOk);
        QTest::newRow("name taken") << QByteArray() << int(rzresult::kNameTaken) << int(rzresult::kNameTaken);
        QTest::newRow("no answer") << QByteArray() << int(rzresult::kNoAnswer) << int(rzresult::kNoAnswer);
        QTest::newRow("token expired") << QByteArray() << int(rzresult::kTokenExpired) << int(rzresult::kTokenExpired);
        // Success without an id is reported as kNoAnswer, and the model gains nothing.
        QTest::newRow("success without an id") << QByteArray(R"({"err_code":0,"data":{}})") << -1
                                               << int(rzresult::kNoAnswer);
    }
    void createFolder()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, fault);
        QFETCH(int, code);
        // A raw answer takes precedence over the fault column; the rows here set only one of them.
        if (!answer.isEmpty())
            service->setFault("dir/create_dir", Fault::raw(answer.toStdString()));
        else if (fault >= 0)
            service->setFault("dir/create_dir", FaultFor(fault));

        const RZDiskOps::Outcome out = RZDiskOps::CreateFolderIn(Q(top), "parent", "new");
        QCOMPARE(out.code, code);
        std::vector<QString> children;
        // The case folder starts empty, so it holds exactly one child on success and none after
        // any failure.
        model->GetDirFiles(Q(top), children);
        if (code == rzresult::kOk) {
            QVERIFY(!out.record.id.isEmpty());
            const FileInfo added = Record(out.record.id.toStdString());
            QCOMPARE(added.name, QString("new"));
            QCOMPARE(added.pid, Q(top));
            QVERIFY(added.isDir);
            QCOMPARE(int(children.size()), 1);
        } else {
            QVERIFY(children.empty());
        }
    }

    // In the root the request carries the root's name; in the current folder, that folder's.
    void createFolderInCurrent()
    {
        // The root id is "0". The root is shared by all cases, so the name made there carries the
        // case number.
        model->SetCurrentDirID("0");
        const RZDiskOps::Outcome inRoot = RZDiskOps::CreateFolder("atRoot" + QString::number(caseNumber));
        QVERIFY(inRoot.Done());
        model->SetCurrentDirID(Q(top));
        QVERIFY(RZDiskOps::CreateFolder("inside").Done());
        const auto sent = service->requests("dir/create_dir");
        QCOMPARE(int(sent.size()), 2);
        // At the root, parent_name is the root's fixed name and parent_id is "0".
        QCOMPARE(Q(sent[0].part("parent_name")->value), QString("我的Rezmo"));
        QCOMPARE(Q(sent[0].part("parent_id")->value), QString("0"));
        // Inside the case folder, parent_name is that folder's own name, "case" plus the case
        // number.
        QCOMPARE(Q(sent[1].part("parent_name")->value), QString("case%1").arg(caseNumber));
        // Deletes the root folder again so the root does not collect one folder per run.
        QVERIFY(RZDiskOps::Delete(Record(inRoot.record.id.toStdString())).Done());
    }

    void rename_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("fault");
        // -1 means no fault is set.
        QTest::newRow("file") << false << -1;
        QTest::newRow("folder") << true << -1;
        QTest::newRow("file refused") << false << int(rzresult::kNameTaken);
        QTest::newRow("folder without answer") << true << int(rzresult::kNoAnswer);
    }
    void rename()
    {
        QFETCH(bool, folder);
        QFETCH(int, fault);
        const std::string item = folder ? service->addFolder(uid, top, "old") : service->addFile(uid, top, "old", "x");
        Reload();
        if (fault >= 0)
            service->setFault(folder ? "dir/rename_dir" : "file/rename_file", FaultFor(fault));
        const RZDiskOps::Outcome out = RZDiskOps::Rename(Q(item), "new", folder);
        // Name taken and no answer both give RenameRefused, and the model keeps "old" on failure.
        QCOMPARE(out.Done(), fault < 0);
        QCOMPARE(int(out.notice), int(fault < 0 ? Notice::None : Notice::RenameRefused));
        QCOMPARE(Record(item).name, QString(fault < 0 ? "new" : "old"));
        // A file rename never reaches the folder endpoint, so the file rows expect 0 there.
        QCOMPARE(service->requestCount("dir/rename_dir"), folder ? 1 : 0);
    }

    // Each known item in turn: failed ones stay in the model, unknown ones are not sent.
    void deleteItems()
    {
        const std::string a = service->addFile(uid, top, "a.txt", "a");
        const std::string b = service->addFile(uid, top, "b.txt", "b");
        const std::string d = service->addFolder(uid, top, "D");
        const std::string e = service->addFolder(uid, top, "E");
        Reload();
        // .when keys the fault to one id, so only b's deletion fails and a's succeeds.
        service->setFault("file/delete_file", FaultFor(rzresult::kNoAnswer).when("fid", b));
        service->setFault("dir/delete_dir", FaultFor(rzresult::kTokenExpired).when("dir_id", e));
        // "unknown" is not in the model, so it is dropped without a request. That leaves four
        // items in the order a, b, d, e, and items[3] is e.
        const RZDiskOps::Batch out = RZDiskOps::DeleteItems({Q(a), "unknown", Q(b), Q(d), Q(e)});
        QCOMPARE(int(out.items.size()), 4);
        QCOMPARE(out.DoneIds(), (std::vector<QString>{Q(a), Q(d)}));
        QCOMPARE(out.FailedIds(), (std::vector<QString>{Q(b), Q(e)}));
        QCOMPARE(out.items[3].code, rzresult::kTokenExpired);
        QCOMPARE(out.lastParent, Q(top));  // the failed folder still names its parent
        QVERIFY(!Known(Q(a)));
        QVERIFY(!Known(Q(d)));
        QVERIFY(Known(Q(b)));
        QVERIFY(Known(Q(e)));
        // Four requests for four known items: the unknown id never reaches the service.
        QCOMPARE(service->requestCount("file/delete_file") + service->requestCount("dir/delete_dir"), 4);
        std::vector<QString> left;
        model->GetDirFiles(Q(top), left);
        // Only the failed items stay in the folder's child list, in their original order.
        QCOMPARE(left, (std::vector<QString>{Q(b), Q(e)}));
    }

    // Only a folder or a file that went tells the folder to list again.
    void deleteOfFailedFilesNamesNoParent()
    {
        const std::string a = service->addFile(uid, top, "a.txt", "a");
        Reload();
        // The fault has no .when, so every file deletion fails.
        service->setFault("file/delete_file", FaultFor(rzresult::kNoAnswer));
        const RZDiskOps::Batch out = RZDiskOps::DeleteItems({Q(a)});
        // A failed file names no parent, so there is no folder to list again.
        QVERIFY(out.lastParent.isEmpty());
        QVERIFY(Known(Q(a)));
    }

    void restore()
    {
        const std::string a = service->addFile(uid, top, "a.txt", "a");
        const std::string b = service->addFile(uid, top, "b.txt", "b");
        const std::string d = service->addFolder(uid, top, "D");
        Reload();
        // Sends all three to the bin on the service and reads the bin into the model.
        ToBin({a, b, d});
        // kAlreadyInDisk on b gives the notice RestoreNameTaken, and no answer on d gives no
        // notice.
        service->setFault("recycle/restore_file", FaultFor(rzresult::kAlreadyInDisk).when("fid", b));
        service->setFault("recycle/restore_dir", FaultFor(rzresult::kNoAnswer).when("dir_id", d));
        // "unknown" is not in the bin, so only three items come back.
        const RZDiskOps::Batch out = RZDiskOps::Restore({Q(a), Q(b), Q(d), "unknown"});
        QCOMPARE(int(out.items.size()), 3);
        QCOMPARE(out.DoneIds(), (std::vector<QString>{Q(a)}));
        QCOMPARE(int(out.items[0].notice), int(Notice::None));
        QCOMPARE(int(out.items[1].notice), int(Notice::RestoreNameTaken));
        QCOMPARE(int(out.items[2].notice), int(Notice::None));  // other failures are not told
        // A failed folder's record is still filled from its bin entry.
        QVERIFY(out.items[2].record.isDir);
        // Back in the folder it was deleted from, out of the bin; the refused ones stay there.
        const FileInfo back = Record(a);
        QCOMPARE(back.pid, Q(top));
        QCOMPARE(back.name, QString("a.txt"));
        QVERIFY(!back.isDir);
        QVERIFY(!InBin(a));
        QVERIFY(InBin(b) && !Known(Q(b)));
        QVERIFY(InBin(d) && !Known(Q(d)));
    }

    void purgeAndEmpty()
    {
        const std::string a = service->addFile(uid, top, "a.txt", "a");
        const std::string d = service->addFolder(uid, top, "D");
        Reload();
        ToBin({a, d});
        // Only folder purges fail, so the file is purged and the folder stays in the bin.
        service->setFault("recycle/delete_dir", FaultFor(rzresult::kNoAnswer));
        const RZDiskOps::Batch out = RZDiskOps::Purge({Q(a), Q(d)});
        QCOMPARE(out.DoneIds(), (std::vector<QString>{Q(a)}));
        QVERIFY(!InBin(a));
        QVERIFY(InBin(d));
        QCOMPARE(service->requestCount("recycle/delete_file"), 1);
        QCOMPARE(service->requestCount("recycle/delete_dir"), 1);

        // Emptying the bin fails first, which gives ClearFailed.
        service->setFault("recycle/truncate_recycle", FaultFor(rzresult::kNoAnswer));
        const RZDiskOps::Outcome failed = RZDiskOps::EmptyBin();
        QCOMPARE(failed.code, rzresult::kNoAnswer);
        QCOMPARE(int(failed.notice), int(Notice::ClearFailed));
        // After the faults are cleared, the same call empties the bin on the service, including
        // the folder whose purge failed.
        service->clearFaults();
        const RZDiskOps::Outcome emptied = RZDiskOps::EmptyBin();
        QVERIFY(emptied.Done());
        QCOMPARE(int(emptied.notice), int(Notice::None));
        QVERIFY(service->disk(uid).recycle.empty());
    }

    void saveHotFile_data()
    {
        QTest::addColumn<QByteArray>("answer");  // empty: the stand-in's own
        QTest::addColumn<int>("code");
        // IsSaved is true for code 4 (already in the disk) and for a success without an id, but
        // the root gains a file only when the answer gives an id.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("added");  // the name the root gets; empty: nothing added
        QTest::newRow("saved") << QByteArray() << 0 << true << "hot.txt";
        // The answer gives the copy its own id and a new name, and the root's new record takes
        // that name.
        QTest::newRow("new name") << QByteArray(R"({"err_code":0,"data":{"fid":"900001","name":"hot(1).txt"}})") << 0
                                  << true << "hot(1).txt";
        QTest::newRow("in the disk already") << QByteArray(R"({"err_code":4})") << 4 << true << "";
        QTest::newRow("no id in the answer") << QByteArray(R"({"err_code":0,"data":{}})") << 0 << true << "";
        // A reply that is not JSON gives kNoAnswer, which is not saved.
        QTest::newRow("no answer") << QByteArray("not json") << int(rzresult::kNoAnswer) << false << "";
    }
    void saveHotFile()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(bool, saved);
        QFETCH(QString, added);
        // The category and the account carry the case number, so each run makes new ones. The hot
        // file belongs to that other account.
        const std::string category = service->addHotCategory("0", "cat" + std::to_string(caseNumber));
        const std::string owner = service->addAccount("owner" + std::to_string(caseNumber) + "@rezmo.test", "Owner-Pass-1");
        const std::string hot = service->addHotFile(category, owner, "hot.txt", "hot bytes");
        int total = 0;
        // The category's list is read into the model before the save.
        QCOMPARE(model->GetHotFileListWithCateFromServer(1, 50, Q(category), total), 1);
        if (!answer.isEmpty())
            service->setFault("file/save_file_to_my_box", Fault::raw(answer.toStdString()));
        std::vector<QString> rootBefore;
        model->GetDirFiles("0", rootBefore);

        const RZDiskOps::Outcome out = RZDiskOps::SaveHotFile(Q(hot));
        QCOMPARE(out.code, code);
        QCOMPARE(RZDiskOps::IsSaved(out.code), saved);
        std::vector<QString> rootAfter;
        model->GetDirFiles("0", rootAfter);
        // The root's child count grows by one only in rows that name an added file.
        QCOMPARE(int(rootAfter.size()), int(rootBefore.size()) + (added.isEmpty() ? 0 : 1));
        if (!added.isEmpty()) {
            const FileInfo copy = Record(out.record.id.toStdString());
            QCOMPARE(copy.name, added);
            QCOMPARE(copy.pid, QString("0"));
            // The copy in the root has its own id, not the hot file's.
            QVERIFY(out.record.id != Q(hot));
        }
    }
};

RZ_TEST_MAIN(TestDiskOps)
#include "test_diskops.moc"
