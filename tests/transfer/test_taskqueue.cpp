// The task queue: numbering, rows, taking, requeueing, clearing and the duplicate tests.
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "Singletons.h"
#include "ThreadCpuClock.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <vector>

namespace {

// A file upload gets length "10", which becomes the row's size text; a folder gets a null length.
// Both get parent id "0".
_ActionInfo Upload(const QString& path, bool isFolder = false)
{
    _ActionInfo action;
    action.type = TaskType_UpLoad;
    action.path = path;
    action.isFolder = isFolder;
    action.file.name = path;
    action.file.isDir = isFolder;
    action.file.length = isFolder ? QString() : QStringLiteral("10");
    action.file.pid = QStringLiteral("0");
    return action;
}

// A download is keyed by its file id, and IsFileDownloading looks it up by that id rather than by
// name.
_ActionInfo Download(const QString& id, const QString& name)
{
    _ActionInfo action;
    action.type = TaskType_DownLoad;
    action.path = name;
    action.localDir = QStringLiteral("/tmp");
    action.file.id = id;
    action.file.name = name;
    action.file.length = QStringLiteral("5");
    return action;
}

// A move is flagged as a folder, yet the tests below show it gets no row and is taken from the
// download side.
_ActionInfo Move(const QString& id)
{
    _ActionInfo action;
    action.type = TaskType_Move;
    action.isFolder = true;
    action.path = QStringLiteral("dir");
    action.targetDirId = QStringLiteral("0");
    action.file.id = id;
    return action;
}

// The row keys are task numbers as text, so the first task's row is keyed "0".
QStringList Keys(const CTaskDispModel::TaskDispMap& map)
{
    QStringList keys;
    for (const auto& entry : map)
        keys << entry.first;
    return keys;
}

// Task numbers of a list, taking every waiting task in turn (and giving each back afterwards).
QList<int> TakeOrder(bool uploads)
{
    // A successful take marks the task Taken, so the loop ends once no waiting task is left; taken
    // and failed tasks are passed over.
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    QList<int> order;
    _TaskInfo task;
    while (uploads ? queue->GetFirstAllowUploadTask(task) : queue->GetFirstAllowDownTask(task))
        order << task.id;
    // Each task is given back as Waiting in its original slot, so the queue's order is the same
    // after the call and the call can be repeated.
    for (int id : order) {
        _TaskInfo t;
        t.id = id;
        queue->SetTaskDueStatus(t, TaskStatus_Waiting);
    }
    return order;
}

// Every field of a request, nulls told apart from empty texts.
QStringList Fields(const _ActionInfo& action)
{
    // QString() and "" compare equal, so nulls are spelled out to catch a copy that turns one into
    // the other.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("<null>") : value; };
    const _FileInfo& file = action.file;
    return {text(action.path), text(action.localDir), text(action.serverPath), text(action.targetDirId),
            QString::number(action.openWhenDone), QString::number(action.isFolder), QString::number(action.type),
            text(file.name), text(file.sha1Copy), text(file.sha1), text(file.ltime), text(file.id), text(file.pid),
            QString::number(file.isDir), text(file.length), text(file.reserved), text(file.vuid), text(file.shareUrl)};
}

}  // namespace

// Each test leaves its tasks for cleanup to drop, so the next test cannot rely on an empty queue.
class TestTaskQueue : public QObject {
    Q_OBJECT

private slots:
    // Moves survive the lists' clear; ClearTasks drops any left by a test too.
    void cleanup() { rztest::ClearTasks(); }

    void numbersRowsAndLists()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        // NextTaskId reports the next number without using it up: 0 before four adds and 4 after
        // them.
        const int first = queue->NextTaskId();
        QCOMPARE(first, 0);  // the first task of the process is number 0
        queue->AddTaskToDuelingListLast(Upload("/local/a.txt"));
        queue->AddTaskToDuelingListLast(Upload("/local/dir", true));
        queue->AddTaskToDuelingListLast(Download("f1", "b.txt"));
        queue->AddTaskToDuelingListLast(Move("d9"));
        QCOMPARE(queue->NextTaskId(), 4);

        CTaskDispModel::TaskDispMap up, down;
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
        CTaskDispModel::Instance()->GetDownLoadTaskDispMap(down);
        // The folder upload (task 1) is still a task that can be taken; it just has no row.
        QCOMPARE(Keys(up), QStringList{"0"});  // the folder to create has no row
        QCOMPARE(Keys(down), QStringList{"2"});  // nor has the move
        QCOMPARE(up["0"].name, QString("/local/a.txt"));
        QCOMPARE(up["0"].sizeText, QString("10"));
        QCOMPARE(down["2"].type, TaskType_DownLoad);
        QCOMPARE(down["2"].status, TaskStatus_Waiting);

        // The upload side holds tasks 0 and 1; the download side holds the download 2 and the move
        // 3.
        QCOMPARE(TakeOrder(true), (QList<int>{0, 1}));
        QCOMPARE(TakeOrder(false), (QList<int>{2, 3}));
    }

    void takingPassesOverTakenAndFailed_data()
    {
        // The status is kept as an int and cast back to EnumTaskStatus before use.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("passedOver");
        QTest::newRow("waiting") << int(TaskStatus_Waiting) << false;
        QTest::newRow("taken") << int(TaskStatus_Taken) << true;
        QTest::newRow("upload failed") << int(TaskStatus_UpLoadFailed) << true;
        QTest::newRow("download failed") << int(TaskStatus_DownLoadFailed) << true;
    }

    void takingPassesOverTakenAndFailed()
    {
        QFETCH(int, status);
        QFETCH(bool, passedOver);
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int head = queue->NextTaskId();
        queue->AddTaskToDuelingListLast(Upload("/h"));
        queue->AddTaskToDuelingListLast(Upload("/t"));
        _TaskInfo task;
        task.id = head;
        QVERIFY(queue->SetTaskDueStatus(task, EnumTaskStatus(status)));
        _TaskInfo taken;
        QVERIFY(queue->GetFirstAllowUploadTask(taken));
        // For example, with head 5 marked taken, the take skips it and returns 6 with path "/t".
        QCOMPARE(taken.id, passedOver ? head + 1 : head);
        QCOMPARE(taken.status, TaskStatus_Taken);
        QCOMPARE(taken.action.path, passedOver ? QString("/t") : QString("/h"));
    }

    void requeueRetryAndErase()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int a = queue->NextTaskId();
        queue->AddTaskToDuelingListLast(Upload("/a"));
        queue->AddTaskToDuelingListLast(Upload("/b"));
        queue->AddTaskToDuelingListLast(Upload("/c"));

        // Requeued: to the end, waiting, same number and request, and not taken before its pause
        // is over.
        _TaskInfo task;
        // This takes "/a" (task a) and marks it Taken; MoveTaskToBack then returns it to the end
        // as Waiting.
        QVERIFY(queue->GetFirstAllowUploadTask(task));
        QElapsedTimer sinceRequeue;
        sinceRequeue.start();
        QVERIFY(queue->MoveTaskToBack(a));
        QVERIFY(queue->HasWaitingTask());
        QVERIFY(queue->GetTask(a, task));
        QCOMPARE(task.action.path, QString("/a"));
        QCOMPARE(task.status, TaskStatus_Waiting);
        QList<int> order;
        // Until the pause ends, only a+1 and a+2 come out, and TakeOrder gives them back each
        // round. The timeout allows four pauses plus 20 s of slack.
        QTRY_VERIFY_WITH_TIMEOUT((order = TakeOrder(true)).size() == 3, 4 * CRZTaskQueMgr::kRequeuePauseMs + 20000);
        QVERIFY(sinceRequeue.elapsed() >= CRZTaskQueMgr::kRequeuePauseMs);
        QCOMPARE(order, (QList<int>{a + 1, a + 2, a}));

        // A retried task keeps its place.
        task.id = a + 1;
        // While a+1 is failed it is hidden from takes but keeps its slot; set back to Waiting, it
        // comes out ahead of a+2 again.
        QVERIFY(queue->SetTaskDueStatus(task, TaskStatus_UpLoadFailed));
        QCOMPARE(TakeOrder(true), (QList<int>{a + 2, a}));
        QVERIFY(queue->SetTaskDueStatus(task, TaskStatus_Waiting));
        QCOMPARE(TakeOrder(true), (QList<int>{a + 1, a + 2, a}));

        // Unknown numbers change nothing.
        const int unknown = queue->NextTaskId() + 5;
        QVERIFY(!queue->MoveTaskToBack(unknown));
        QVERIFY(!queue->EraseDueingTask(unknown));
        task.id = unknown;
        QVERIFY(!queue->SetTaskDueStatus(task, TaskStatus_Waiting));
        QCOMPARE(TakeOrder(true), (QList<int>{a + 1, a + 2, a}));

        QVERIFY(queue->EraseDueingTask(a + 2));
        // A second erase of the same number finds nothing and returns false.
        QVERIFY(!queue->EraseDueingTask(a + 2));
        QCOMPARE(TakeOrder(true), (QList<int>{a + 1, a}));
    }

    void duplicateTestsFollowTheQueue()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int a = queue->NextTaskId();
        queue->AddTaskToDuelingListLast(Upload("/same"));
        queue->AddTaskToDuelingListLast(Upload("/same"));
        queue->AddTaskToDuelingListLast(Download("f7", "x"));
        QVERIFY(queue->IsFileUpLoading("/same"));
        QVERIFY(!queue->IsFileUpLoading("/Same"));  // exact, case-sensitive
        QVERIFY(queue->IsFileDownloading("f7"));
        QVERIFY(!queue->IsFileDownloading("/same"));

        // Still "uploading" while failed; false only once every task of it has gone.
        _TaskInfo task;
        // Two tasks share "/same", so the path counts as uploading while either remains. Failing
        // a, erasing a, or requeueing a+1 keeps it listed; only erasing a+1 clears it.
        task.id = a;
        queue->SetTaskDueStatus(task, TaskStatus_UpLoadFailed);
        QVERIFY(queue->IsFileUpLoading("/same"));
        queue->EraseDueingTask(a);
        QVERIFY(queue->IsFileUpLoading("/same"));
        queue->MoveTaskToBack(a + 1);
        QVERIFY(queue->IsFileUpLoading("/same"));
        queue->EraseDueingTask(a + 1);
        QVERIFY(!queue->IsFileUpLoading("/same"));
        queue->ClearAllDownLoadTask();
        QVERIFY(!queue->IsFileDownloading("f7"));
    }

    void clearingKeepsMoves()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int a = queue->NextTaskId();
        // The tasks are download a, move a+1 and upload a+2.
        queue->AddTaskToDuelingListLast(Download("f1", "one"));
        queue->AddTaskToDuelingListLast(Move("d1"));
        queue->AddTaskToDuelingListLast(Upload("/u"));
        queue->ClearAllDownLoadTask();
        // DownLoadTaskCount still counts the surviving move, which TakeOrder(false) then returns
        // as a+1.
        QCOMPARE(queue->DownLoadTaskCount(), 1);
        QCOMPARE(TakeOrder(false), (QList<int>{a + 1}));
        QCOMPARE(queue->UpLoadTaskCount(), 1);
        queue->ClearAllUploadTask();
        QCOMPARE(queue->UpLoadTaskCount(), 0);
        QCOMPARE(queue->DownLoadTaskCount(), 1);
        QVERIFY(!queue->IsEmpty());  // the move is still a task of the account
    }

    // The account switch drops moves, taken ones too, and leaves downloads to their own clear.
    void clearingMovesKeepsDownloads()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int a = queue->NextTaskId();
        // The move comes first, so the first download-side take returns it (task a) and marks it
        // Taken; ClearAllMoveTask must drop it anyway.
        queue->AddTaskToDuelingListLast(Move("d1"));
        queue->AddTaskToDuelingListLast(Download("f1", "one"));
        queue->AddTaskToDuelingListLast(Move("d2"));
        _TaskInfo taken;
        QVERIFY(queue->GetFirstAllowDownTask(taken));
        QCOMPARE(taken.id, a);
        queue->ClearAllMoveTask();
        QCOMPARE(queue->DownLoadTaskCount(), 1);
        QVERIFY(!queue->GetTask(a, taken));
        QVERIFY(!queue->GetTask(a + 2, taken));
        QVERIFY(queue->IsFileDownloading("f1"));
        queue->ClearAllDownLoadTask();
        QVERIFY(queue->IsEmpty());
    }

    // However the queue keeps a task, it reads back as it was queued, and its indexes see it.
    void tasksReadBackAsQueued_data()
    {
        QTest::addColumn<_ActionInfo>("action");
        _ActionInfo walkedFile = Upload("/local/Top/a.txt");
        // Both walked rows carry a null parent id, unlike Upload's "0", and set a server path
        // instead.
        walkedFile.file.pid.clear();
        walkedFile.serverPath = "/Top";
        _ActionInfo walkedFolder = Upload("Pics", true);
        walkedFolder.file.pid = QString();
        walkedFolder.serverPath = "/Top";
        _ActionInfo checked = Upload("/local/b.txt");
        checked.file.sha1Copy = "da39a3ee";
        _ActionInfo renamed = Upload("/local/c.txt");
        renamed.file.name = "/local/other.txt";
        // The name stays null while the path is set to a non-null empty string, so read-back must
        // keep the two apart.
        _ActionInfo emptyPath = Upload(QString());
        emptyPath.path = QString("");
        _ActionInfo download = Download("f7", "d.txt");
        download.openWhenDone = true;
        download.file.vuid = "u1";
        QTest::newRow("file found by a walk") << walkedFile;
        QTest::newRow("picked file") << Upload("/local/a.txt");
        QTest::newRow("folder found by a walk") << walkedFolder;
        QTest::newRow("picked folder") << Upload("/local/Top", true);
        QTest::newRow("upload with a checksum") << checked;
        QTest::newRow("upload named apart from its path") << renamed;
        QTest::newRow("empty path, null name") << emptyPath;
        QTest::newRow("download") << download;
        QTest::newRow("move") << Move("d3");
    }

    void tasksReadBackAsQueued()
    {
        QFETCH(_ActionInfo, action);
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        const int id = queue->NextTaskId();
        queue->AddTaskToDuelingListLast(action);
        _TaskInfo held;
        QVERIFY(queue->GetTask(id, held));
        // The task as held must match the request in every field, nulls included.
        QCOMPARE(Fields(held.action), Fields(action));
        QCOMPARE(held.status, TaskStatus_Waiting);
        const bool upload = action.type == TaskType_UpLoad;
        QCOMPARE(queue->IsFileUpLoading(action.file.name), upload);
        QCOMPARE(queue->IsFileDownloading(action.file.id), action.type == TaskType_DownLoad);
        _TaskInfo taken;
        // Only uploads are taken from the upload side; downloads and moves come from the other
        // side.
        QVERIFY(upload ? queue->GetFirstAllowUploadTask(taken) : queue->GetFirstAllowDownTask(taken));
        QCOMPARE(taken.id, id);
        QCOMPARE(taken.status, TaskStatus_Taken);
        QCOMPARE(Fields(taken.action), Fields(action));
        QVERIFY(queue->EraseDueingTask(id));
        // Once the task is erased, neither index may still report its name or id.
        QVERIFY(!queue->IsFileUpLoading(action.file.name));
        QVERIFY(!queue->IsFileDownloading(action.file.id));
    }

    // Every finished, failed or cancelled task leaves through EraseDueingTask, at a user's scale:
    // each erase must take exactly its own task and leave every other one readable.
    void finishingEveryTaskOfALongQueue_data()
    {
        // 7919 is odd and not a multiple of 5, so it shares no factor with 20000 and i*stride mod
        // 20000 visits every index once. For example, i=3 gives 23757 mod 20000 = 3757.
        QTest::addColumn<int>("stride");  // erase order: i * stride modulo the count
        QTest::newRow("in queue order, as uploads finish") << 1;
        QTest::newRow("scattered, as cancels come") << 7919;
    }

    void finishingEveryTaskOfALongQueue()
    {
        QFETCH(int, stride);
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        CTaskDispModel* rows = CTaskDispModel::Instance();
        constexpr int kTasks = 20000;
        const int first = queue->NextTaskId();
        for (int i = 0; i < kTasks; ++i)
            queue->AddTaskToDuelingListLast(Upload(QStringLiteral("/finish/%1").arg(i)));
        QCOMPARE(queue->UpLoadTaskCount(), kTasks);

        std::vector<bool> erased(kTasks, false);
        for (int i = 0; i < kTasks; ++i) {
            const int index = int((qint64(i) * stride) % kTasks);
            const int id = first + index;
            // In queue order the head is always the next number, so the take must return exactly
            // that id before it is erased.
            if (stride == 1) {
                // What the upload worker does: take the head, finish it, let it go.
                _TaskInfo taken;
                QVERIFY(queue->GetFirstAllowUploadTask(taken));
                QCOMPARE(taken.id, id);
                rows->MoveUpLoadItemToSuc(TaskKey(id));
            }
            // Each erase must remove only its own task: it is gone from GetTask and the path
            // index, and the count drops by one.
            QVERIFY(queue->EraseDueingTask(id));
            erased[index] = true;
            _TaskInfo gone;
            QVERIFY(!queue->GetTask(id, gone));
            QVERIFY(!queue->IsFileUpLoading(QStringLiteral("/finish/%1").arg(index)));
            QCOMPARE(queue->UpLoadTaskCount(), kTasks - i - 1);
            // A neighbour that is still queued reads back whole.
            const int other = (index + 1) % kTasks;
            if (!erased[other]) {
                _TaskInfo kept;
                QVERIFY(queue->GetTask(first + other, kept));
                QCOMPARE(kept.action.path, QStringLiteral("/finish/%1").arg(other));
            }
        }
        QVERIFY(queue->IsEmpty());
    }

    // The duplicate tests and the per-task operations must not walk the lists.
    void staysCheapWithManyTasks()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        constexpr int kTasks = 100000;
        const int first = queue->NextTaskId();
        for (int i = 0; i < kTasks; ++i)
            queue->AddTaskToDuelingListLast(Upload(QStringLiteral("/many/%1").arg(i)));
        // The clock starts after the queue is filled, so only the requeues and the queries are
        // measured.
        const rztest::ThreadCpuClock clock;
        int found = 0;
        // Requeueing every task in order leaves them in the same order, but each now waits out its
        // pause.
        for (int i = 0; i < kTasks; ++i)
            queue->MoveTaskToBack(first + i);
        // Misses are the worst case for a walk: every query would visit every task.
        constexpr int kQueries = 20000;
        for (int i = 0; i < kQueries; ++i) {
            found += queue->IsFileUpLoading(QStringLiteral("/elsewhere/%1").arg(i)) ? 1 : 0;
            found += queue->IsFileDownloading(QStringLiteral("nope%1").arg(i)) ? 1 : 0;
            // These names are all queued, so the term adds 1 only when a present path is reported
            // missing; 0 overall means every answer was right.
            found += queue->IsFileUpLoading(QStringLiteral("/many/%1").arg(kTasks - 1 - i)) ? 0 : 1;
        }
        QCOMPARE(found, 0);
        // 20,000 walks of 100,000 tasks take many seconds of CPU; the index answers in milliseconds.
        QVERIFY2(clock.ElapsedMs() < 5000, qPrintable(QString::number(clock.ElapsedMs())));
        _TaskInfo task;
        // Once the requeue's pause is over.
        QVERIFY(QTest::qWaitFor([&] { return queue->GetFirstAllowUploadTask(task); }, 20000));
        QCOMPARE(task.id, first);
    }
};

RZ_TEST_MAIN(TestTaskQueue)
#include "test_taskqueue.moc"
