// The orders of a change and a disk load, against the stand-in: a change made before a load,
// while the load's walk waits at the stand-in's gate (in its first take, or in that and in the
// take it is given again), or after it; and a load that lands between a change's request and
// its apply. Whatever the order, the model keeps the change and lists each item once.
#include "CRZDataMgr.h"
#include "RZDiskOps.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QSet>
#include <functional>
#include <thread>

using rzdev::Fault;

namespace {

const char kListing[] = "dir/getlist";
constexpr int kWaitMs = 10000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class TestChangeOrders : public ServiceTest {
    Q_OBJECT

    CRZDataMgr* model = CRZDataMgr::InitInstance();
    int caseNumber = 0;
    std::string top;  // the case's folder below the root
    std::string sub;  // a folder in it: the walk lists it after the items of top
    std::map<std::string, std::string> seeded;  // the case's items by name

    QString CaseName() const { return QString("case%1").arg(caseNumber); }
    QString Id(const std::string& name) { return Q(seeded.at(name)); }
    FileInfo Record(const QString& id)
    {
        FileInfo record;
        model->GetFileInfo(id, record);
        return record;
    }
    bool Known(const QString& id)
    {
        FileInfo record;
        return model->GetFileInfo(id, record);
    }
    int Count(const std::string& dir, const QString& id)
    {
        std::vector<QString> list;
        model->GetDirFiles(Q(dir), list);
        return int(std::count(list.begin(), list.end(), id));
    }
    // The first id that a child list of the model holds twice, "" when none does.
    QString ListedTwice()
    {
        std::vector<_FileInfo> folders;
        model->GetFolderRecords(folders);
        std::vector<QString> dirs{"0"};
        for (const _FileInfo& folder : folders)
            dirs.push_back(folder.id);
        for (const QString& dir : dirs) {
            std::vector<QString> list;
            model->GetDirFiles(dir, list);
            QSet<QString> seen;
            for (const QString& id : list) {
                if (seen.contains(id))
                    return dir + ": " + id;
                seen.insert(id);
            }
        }
        return QString();
    }
    int ListingsOf(const std::string& dir)
    {
        int n = 0;
        for (const rzdev::LoggedRequest& r : service->requests(kListing))
            n += r.part("dir_id") && r.part("dir_id")->value == dir;
        return n;
    }
    int Load(bool merge) { return merge ? model->LoadServerFileMap() : model->ReloadServerFileMap(); }

private slots:
    // A case folder with a folder S and the items the changes work on; the model loaded.
    void init()
    {
        ServiceTest::init();
        top = service->addFolder(uid, "0", "case" + std::to_string(++caseNumber));
        QVERIFY(!top.empty());
        sub = service->addFolder(uid, top, "S");
        seeded.clear();
        for (const char* name : {"a0.txt", "a1.txt", "d0.txt", "d1.txt", "m0.txt", "m1.txt"})
            seeded[name] = service->addFile(uid, top, name, name);
        model->ClearAllMapData();
        QCOMPARE(model->LoadServerFileMap(), 1);
        service->clearLog();
    }

    void cleanup()
    {
        service->releaseGate();
        rztest::OwnRequests own;
        RZHttpMgr::InitInstance()->DeleteDir(Q(top));  // the root's listing stays short
    }

    void changeAndLoad_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("merge");     // the tree loader's load onto the held disk, or a reload
        QTest::addColumn<QString>("order");  // before, inside, inside both takes, retake fails, after
        QTest::addColumn<int>("walks");      // listings of the case folder the load makes
        for (const char* change : {"new folder", "rename", "delete", "move"}) {
            for (bool merge : {true, false}) {
                const char* load = merge ? "merge" : "reload";
                const std::pair<const char*, int> orders[] = {
                    {"before", 1}, {"inside", 2}, {"inside both takes", 2}, {"retake fails", 2}, {"after", 1}};
                for (const auto& [order, walks] : orders)
                    QTest::addRow("%s, %s, %s", change, load, order) << change << merge << order << walks;
            }
        }
    }
    void changeAndLoad()
    {
        QFETCH(QString, change);
        QFETCH(bool, merge);
        QFETCH(QString, order);
        QFETCH(int, walks);
        std::map<int, QString> made;  // new folders by change number
        // The change numbered n, made as the client makes it: the request, then the model.
        auto makeChange = [&](int n) {
            const QString k = QString::number(n);
            if (change == "new folder")
                made[n] = RZDiskOps::CreateFolderIn(Q(top), CaseName(), "N" + k).record.id;
            else if (change == "rename")
                RZDiskOps::Rename(Id("a" + std::to_string(n) + ".txt"), "r" + k + ".txt", false);
            else if (change == "delete")
                RZDiskOps::Delete(Record(Id("d" + std::to_string(n) + ".txt")));
            else
                RZDiskOps::Move(Record(Id("m" + std::to_string(n) + ".txt")), Q(sub));
        };

        int changes = 1, loaded = -1;
        bool allHeld = true;
        if (order == "before") {
            makeChange(0);
            loaded = Load(merge);
        } else if (order == "after") {
            loaded = Load(merge);
            makeChange(0);
        } else {
            // The walk waits at S's listing, having listed the case folder: each time, the
            // next change is made, then the gate opens.
            const int holds = order == "inside both takes" ? 2 : 1;
            changes = holds;
            service->setFault(kListing, Fault::of(Fault::Stall, holds).when("dir_id", sub));
            if (order == "retake fails") {
                Fault fails = Fault::of(Fault::NotJson, 1);
                service->setFault(kListing, fails.nth(2).when("dir_id", top));
            }
            std::thread loader([&] { loaded = Load(merge); });
            for (int n = 0; n < holds; ++n) {
                const bool held = QTest::qWaitFor([&] { return ListingsOf(sub) > n; }, kWaitMs) &&
                                  service->waitGateReached(kWaitMs);
                allHeld = allHeld && held;
                if (held)
                    makeChange(n);
                service->releaseGate();
            }
            loader.join();
        }
        QVERIFY(allHeld);
        // A failed retake leaves the first take, which was complete.
        QCOMPARE(loaded, 1);
        QCOMPARE(ListingsOf(top), walks);

        for (int n = 0; n < changes; ++n) {
            const std::string k = std::to_string(n);
            if (change == "new folder") {
                QVERIFY(!made[n].isEmpty());
                QCOMPARE(Count(top, made[n]), 1);
                QCOMPARE(Record(made[n]).name, QString::fromStdString("N" + k));
            } else if (change == "rename") {
                const QString id = Id("a" + k + ".txt");
                QCOMPARE(Record(id).name, QString::fromStdString("r" + k + ".txt"));
                QString byPath;
                QVERIFY(model->GetIDFromPath("/" + CaseName() + "/r" + Q(k) + ".txt", byPath));
                QCOMPARE(byPath, id);
                QVERIFY(!model->GetIDFromPath("/" + CaseName() + "/a" + Q(k) + ".txt", byPath));
            } else if (change == "delete") {
                const QString id = Id("d" + k + ".txt");
                QVERIFY(!Known(id));
                QCOMPARE(Count(top, id), 0);
                QString byPath;
                QVERIFY(!model->GetIDFromPath("/" + CaseName() + "/d" + Q(k) + ".txt", byPath));
            } else {
                const QString id = Id("m" + k + ".txt");
                QCOMPARE(Record(id).pid, Q(sub));
                QCOMPARE(Count(sub, id), 1);
                QCOMPARE(Count(top, id), 0);
            }
        }
        QCOMPARE(ListedTwice(), QString());
    }

    // The service has done the change, a load brings it, and only then does the model hear of
    // the change itself: each apply lists the item once.
    void loadBetweenRequestAndApply_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("merge");
        for (const char* change : {"new folder", "restore a file", "restore a folder", "save a hot file", "move a file",
                                   "move a folder", "move a folder, new id"}) {
            QTest::addRow("%s, merge", change) << change << true;
            QTest::addRow("%s, reload", change) << change << false;
        }
    }
    void loadBetweenRequestAndApply()
    {
        QFETCH(QString, change);
        QFETCH(bool, merge);
        const std::string folder = service->addFolder(uid, top, "D");
        service->addFile(uid, folder, "inner.txt", "i");
        QCOMPARE(model->LoadServerFileMap(), 1);
        std::string parent = top;
        std::function<QString()> apply;  // the apply half; gives the id the item has now
        RZDiskOps::Outcome out;
        RZDiskOps::Batch batch;
        int sent = -1;  // the request's result
        if (change == "new folder") {
            out = RZDiskOps::SendCreateFolder(Q(top), CaseName(), "N");
            sent = out.code;
            apply = [&] { RZDiskOps::ApplyCreateFolder(out); return out.record.id; };
        } else if (change.startsWith("restore")) {
            const QString id = change == "restore a file" ? Id("a0.txt") : Q(folder);
            QVERIFY(RZDiskOps::Delete(Record(id)).Done());
            QCOMPARE(model->GetRecycelFileInfoListFromServer(1, 5000), 1);
            batch = RZDiskOps::SendRestore(RZDiskOps::BinEntries({id}));
            sent = batch.items.empty() ? -1 : batch.items.front().code;
            apply = [&, id] { RZDiskOps::ApplyRestore(batch); return id; };
        } else if (change == "save a hot file") {
            const std::string category = service->addHotCategory("0", "cat" + std::to_string(caseNumber));
            const std::string owner =
                service->addAccount("owner" + std::to_string(caseNumber) + "@rezmo.test", "Owner-Pass-1");
            const std::string hot = service->addHotFile(category, owner, "hot" + std::to_string(caseNumber) + ".txt", "h");
            int total = 0;
            QCOMPARE(model->GetHotFileListWithCateFromServer(1, 50, Q(category), total), 1);
            out = RZDiskOps::SendSaveHotFile(RZDiskOps::HotFileToSave(Q(hot)));
            sent = out.code;
            parent = "0";
            apply = [&] { RZDiskOps::ApplySaveHotFile(out); return out.record.id; };
        } else {
            service->setMoveGivesNewId(change.endsWith("new id"));
            const QString id = change == "move a file" ? Id("m0.txt") : Q(folder);
            out = RZDiskOps::SendMove(Record(id), Q(sub));
            sent = out.code;
            QCOMPARE(out.record.id != id, change.endsWith("new id"));
            parent = sub;
            apply = [&] { RZDiskOps::ApplyMove(out); return out.record.id; };
        }
        QCOMPARE(sent, 0);

        QCOMPARE(Load(merge), 1);
        const QString id = apply();
        service->setMoveGivesNewId(false);
        QVERIFY(!id.isEmpty());
        QCOMPARE(Count(parent, id), 1);
        QCOMPARE(Record(id).pid, Q(parent));
        QCOMPARE(ListedTwice(), QString());
        if (parent == "0") {
            rztest::OwnRequests own;
            RZHttpMgr::InitInstance()->DeleteFileFromServer(id);  // out of the root again
        }
    }
};

RZ_TEST_MAIN(TestChangeOrders)
#include "test_changeorders.moc"
