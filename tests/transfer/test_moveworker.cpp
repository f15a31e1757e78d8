// The folder move worker against the stand-in, in a signed-in window: the service's answer,
// which folder the pane shows, and a rename made while the move waited in the queue; then what
// the service, the model, the rows, the tree, the queue and the user's notices hold.
#include "DiskSeed.h"
#include "QRZWorkingThreadMgr.h"
#include "RZBrowserKeys.h"
#include "RZDiskOps.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QTimer>
#include <memory>

using rzdev::Fault;
using namespace rztest;

namespace {

const int kWaitMs = 20000;

QStringList RowNames(RZFileView* pane)
{
    QStringList names;
    QAbstractItemModel* rows = pane->GetRowView()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, 0).data().toString();
    names.sort();
    return names;
}

}  // namespace

class TestMoveWorker : public QObject {
    Q_OBJECT

    TestService service;
    std::string uid;
    QRZWorkingThreadMgr* mgr = nullptr;
    std::unique_ptr<RZMyMainWindow> window;
    int caseNumber = 0;
    // The case: C holds S (with M, which holds K), T and O (each with a file).
    std::string c, s, m, k, t, o;

    RZFileView* pane() const { return window->FileView(); }
    RZFolderTree* tree() const { return window->FolderTree(); }
    static QString Id(const std::string& id) { return QString::fromStdString(id); }
    CRZDataMgr* model() const { return CRZDataMgr::InitInstance(); }

    void NewWindow()
    {
        window = std::make_unique<RZMyMainWindow>();
        model()->ClearAllMapData();
        QCOMPARE(rztest::LoadServerDisk(), 1);
        tree()->FreshAll();
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The move as the tree's menu queues it: the folder's record as it is now.
    int QueueMove(const std::string& folder, const std::string& target)
    {
        _FileInfo record;
        model()->GetFileInfo(Id(folder), record);
        return rztest::QueueMove(record, Id(target));
    }

    bool Queued(int task) const
    {
        _TaskInfo found;
        return CRZTaskQueMgr::InitInstance()->GetTask(task, found);
    }

    // The id the service now gives the folder of that name in `parent`; "" when there is none.
    QString MovedId(const std::string& parent, const QString& name)
    {
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* found = disk.folder(parent, name.toStdString());
        return found ? Id(found->id) : QString();
    }

    QString TreeParentOf(const QString& id) const
    {
        QTreeWidgetItem* item = tree()->ItemOfFolder(id);
        return item && item->parent() ? tree()->FolderOfItem(item->parent()) : QString();
    }

private slots:
    void initTestCase()
    {
        // Ticked by hand; a stopped timer alone would be woken by the next queued move.
        StartHeldEngine(service, mgr, uid);
    }

    void init()
    {
        StartCase(service);
        service->setMoveGivesNewId(false);
        c = service->addFolder(uid, "0", "case" + std::to_string(++caseNumber));
        s = service->addFolder(uid, c, "S");
        m = service->addFolder(uid, s, "M");
        k = service->addFolder(uid, m, "K");
        t = service->addFolder(uid, c, "T");
        o = service->addFolder(uid, c, "O");
        service->addFile(uid, t, "t.txt", "t");
        service->addFile(uid, o, "o.txt", "o");
        NewWindow();
        service->clearLog();
    }

    void cleanup()
    {
        service->releaseGate();
        QVERIFY(mgr->waitForDone(kWaitMs));
        window.reset();
    }

    void answers_data()
    {
        QTest::addColumn<QString>("answer");  // "0", "new id" or the code the service answers
        QTest::addColumn<QString>("shown");   // the folder the pane shows: source, target, other
        QTest::addColumn<bool>("renamed");    // renamed while the move waited
        for (const char* answer : {"0", "new id", "4", "6", "99", "702"})
            for (const char* shown : {"source", "target", "other"})
                for (bool renamed : {false, true})
                    QTest::addRow("%s, pane shows %s%s", answer, shown, renamed ? ", renamed" : "")
                        << answer << shown << renamed;
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(bool, renamed);
        const bool success = answer == "0" || answer == "new id";
        if (answer == "new id")
            service->setMoveGivesNewId(true);
        else if (answer == "99")
            service->setFault("dir/move_dir", Fault::of(Fault::NotJson));
        else if (!success)
            service->setFault("dir/move_dir", Fault::err(answer.toInt()));

        const int task = QueueMove(m, t);
        const QString name = renamed ? "Renamed" : "M";
        if (renamed) {
            {
                // Renamed meanwhile from elsewhere.
                rztest::OwnRequests own;
                QCOMPARE(RZDiskOps::Rename(Id(m), name, true).code, 0);
            }
            tree()->SlotFolderReName(Id(m), name);
        }
        const std::string shownId = shown == "source" ? s : shown == "target" ? t : o;
        pane()->SlotFolderClick(Id(shownId));
        const QStringList rowsBefore = RowNames(pane());

        mgr->DueTask();
        QVERIFY(mgr->waitForDone(kWaitMs));
        // Every answer ends the task; a failure is told, a success is not.
        QVERIFY(!Queued(task));
        const QString notice = !success ? QString(answer == "6" ? RZKeys::MoveNameTaken : RZKeys::MoveFailed)
                                        : QString();
        if (success)
            QTRY_COMPARE_WITH_TIMEOUT(TreeParentOf(MovedId(t, name)), Id(t), kWaitMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(pane()->LastNotice(), notice, kWaitMs);
        QCOMPARE(pane()->LastNotice(), notice);

        // What was sent carries the name the folder has now, so a rename is not undone.
        const auto sent = service->requests("dir/move_dir");
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(QString::fromStdString(sent[0].part("new_name")->value), name);
        QCOMPARE(QString::fromStdString(sent[0].part("dir_id")->value), Id(m));
        QCOMPARE(QString::fromStdString(sent[0].part("to_parent_id")->value), Id(t));

        // The service, the model and the tree agree on where the folder is and what its id is.
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* there = disk.folder(success ? t : s, name.toStdString());
        QVERIFY(there);
        const QString id = Id(there->id);
        QCOMPARE(id != Id(m), answer == "new id");
        const QString parent = Id(success ? t : s);
        FileInfo record;
        QVERIFY(model()->GetFileInfo(id, record));
        QCOMPARE(record.pid, parent);
        QCOMPARE(record.name, name);
        QCOMPARE(model()->GetFileInfo(Id(m), record), id == Id(m));
        QVERIFY(model()->GetFileInfo(Id(k), record));
        QCOMPARE(record.pid, id);
        QString byPath;
        QVERIFY(model()->GetIDFromPath(QString("/case%1/%2/%3/K").arg(caseNumber).arg(success ? "T" : "S", name), byPath));
        QCOMPARE(byPath, Id(k));
        QCOMPARE(TreeParentOf(id), parent);
        QCOMPARE(tree()->ItemOfFolder(id)->text(0), name);
        QCOMPARE(TreeParentOf(Id(k)), id);
        if (id != Id(m))
            QVERIFY(!tree()->ItemOfFolder(Id(m)));

        // The pane shows the folder where it now is, and only there.
        QStringList rowsAfter = rowsBefore;
        if (success && shown == "source")
            rowsAfter.removeAll(name);
        if (success && shown == "target") {
            rowsAfter << name;
            rowsAfter.sort();
        }
        QCOMPARE(RowNames(pane()), rowsAfter);
        QCOMPARE(rowsBefore.contains(name), shown == "source");
    }

    // The destination moved below the folder while the move waited: refused before any request.
    void destinationNowBelowTheFolder()
    {
        const int task = QueueMove(m, k);
        mgr->DueTask();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QVERIFY(!Queued(task));
        QTRY_COMPARE_WITH_TIMEOUT(pane()->LastNotice(), QString(RZKeys::MoveIntoItself), kWaitMs);
        QVERIFY(service->requests("dir/move_dir").empty());
        QCOMPARE(TreeParentOf(Id(m)), Id(s));
    }

    // The folder went to the bin while its move waited: nothing is sent, the user is told.
    void folderGoneMeanwhile()
    {
        const int task = QueueMove(m, t);
        model()->EraseFileInfo(Id(m), Id(s));
        mgr->DueTask();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QVERIFY(!Queued(task));
        QTRY_COMPARE_WITH_TIMEOUT(pane()->LastNotice(), QString(RZKeys::MoveFailed), kWaitMs);
        QVERIFY(service->requests("dir/move_dir").empty());
    }

    // The window goes while the move is held at the service; the worker finishes on its own and
    // touches nothing that is gone.
    void windowGoesWhileTheMoveIsHeld()
    {
        service->setFault("dir/move_dir", Fault::of(Fault::Stall));
        const int task = QueueMove(m, t);
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs));
        window.reset();
        service->clearFaults();
        service->releaseGate();
        QVERIFY(mgr->waitForDone(kWaitMs));
        QCoreApplication::processEvents();
        QVERIFY(!Queued(task));
        FileInfo record;
        QVERIFY(model()->GetFileInfo(Id(m), record));
        QCOMPARE(record.pid, Id(t));
    }
};

RZ_TEST_MAIN(TestMoveWorker)
#include "test_moveworker.moc"
