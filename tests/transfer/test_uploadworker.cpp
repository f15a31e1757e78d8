// The upload worker against the stand-in: every outcome of a file upload and of a folder
// creation, what reaches the service, the data model and the rows.
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZServiceConfig.h"
#include "RZTaskLinkAction.h"
#include "SignedIn.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <vector>

using rzdev::Fault;
using namespace rztest;

namespace {
const char* const kSign = "file/upload_sign";
const char* const kConfirm = "file/upload_back";
const char* const kStorage = rzdev::endpoint::StorageUpload;
const char* const kCreateDir = "dir/create_dir";
const char* const kListDir = "dir/getlist";
const char* const kToken = rzdev::endpoint::Token;
const int kRefused = rzdev::errc::BadRequest;

Fault Confirmation(const std::string& data)
{
    return Fault::raw("{\"err_code\":0,\"data\":" + data + "}", 200, 1);
}
}  // namespace

class TestUploadWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Attempts run by hand: no tick may take a task the test has just queued.
        StartHeldEngine(service, mgr, uid);
    }

    void init()
    {
        StartCase(service);
    }

    void fileOutcomes_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tokenRequests");

        QTest::newRow("stored") << QString() << Fault() << "done" << 0;
        QTest::newRow("confirmed without sha1")
            << kConfirm << Confirmation(R"({"fid":"77","name":"a.txt","size":5,"ltime":1})") << "failed" << 0;
        QTest::newRow("name taken (6)") << kConfirm << Fault::err(6, 1) << "failed" << 0;
        QTest::newRow("token expired at sign") << kSign << Fault::err(702, 1) << "waiting" << 1;
        // The confirmation renews once itself, the worker once more.
        QTest::newRow("token expired at storage") << kConfirm << Fault::err(702, 1) << "waiting" << 2;
        QTest::newRow("no answer at sign (99)") << kSign << Fault::of(Fault::EmptyBody, 1) << "failed" << 0;
        QTest::newRow("storage refusal") << kStorage << Fault::status(403, "no", 1) << "failed" << 0;
        QTest::newRow("dropped mid-transfer") << kStorage << Fault::after(Fault::DropAfterBytes, 4096, 1) << "failed"
                                              << 0;
    }

    void fileOutcomes()
    {
        QFETCH(QString, endpoint);
        QFETCH(Fault, fault);
        QFETCH(QString, state);
        QFETCH(int, tokenRequests);
        const QByteArray bytes(64 * 1024, 'u');
        static int row = 0;
        const QString name = QStringLiteral("outcome%1.txt").arg(++row);  // one name per row
        const QString local = service.makeFile(name, bytes);
        if (!endpoint.isEmpty())
            service->setFault(endpoint.toStdString(), fault);

        const int id = QueueFile(local, "0");
        QCOMPARE(RunOne<QUploadThread>(), id);

        QCOMPARE(State(id), state);
        QCOMPARE(service->requestCount(kToken), tokenRequests);
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FileState* stored = disk.file("0", name.toStdString());
        _FileInfo record;
        const bool recorded = CRZDataMgr::InitInstance()->GetFileInfoFromServerPath("/" + name, record);
        if (state == "done") {
            QVERIFY(stored);
            QCOMPARE(QByteArray::fromStdString(stored->sha1), TestService::sha1OfFile(local));
            QVERIFY(recorded);
            QCOMPARE(record.sha1, QString::fromStdString(stored->sha1));
            QCOMPARE(record.length, QString::number(bytes.size()));
            QCOMPARE(record.pid, QString("0"));
            QVERIFY(!record.isDir);
        } else {
            QVERIFY(!recorded);
            QVERIFY(!stored);
        }
        if (state == "waiting") {
            // Requeued at the end; the next attempt (a fresh token) stores the file.
            _TaskInfo task;
            QVERIFY(CRZTaskQueMgr::InitInstance()->GetTask(id, task));
            QCOMPARE(RunOne<QUploadThread>(), id);
            QCOMPARE(State(id), QString("done"));
        }
        // The failure stays listed, so the same path cannot be queued twice.
        QCOMPARE(CRZTaskQueMgr::InitInstance()->IsFileUpLoading(local), state == "failed");
    }

    // The confirmation names the stored copy's hash: only the hash of the bytes that went out
    // makes the upload done, and only then does the record take the service's answer.
    void confirmedHashMustBeTheFiles_data()
    {
        QTest::addColumn<QString>("answered");  // "file": the file's own hash
        QTest::addColumn<QString>("state");
        QTest::newRow("the file's hash") << "file" << "done";
        QTest::newRow("the file's hash in capitals") << "FILE" << "done";
        QTest::newRow("another file's hash") << "da39a3ee5e6b4b0d3255bfef95601890afd80709" << "failed";
        QTest::newRow("the hash of a truncated copy") << "truncated" << "failed";
    }

    void confirmedHashMustBeTheFiles()
    {
        QFETCH(QString, answered);
        QFETCH(QString, state);
        static int row = 0;
        const QString name = QStringLiteral("hashed%1.bin").arg(++row);
        const QByteArray bytes = QByteArray(300 * 1024, 'h') + QByteArray::number(row);
        const QString local = service.makeFile(name, bytes);
        QString sha1 = answered;
        if (answered.compare("file", Qt::CaseInsensitive) == 0) {
            sha1 = QString::fromLatin1(TestService::sha1OfFile(local));
            if (answered == "FILE")
                sha1 = sha1.toUpper();
        } else if (answered == "truncated") {
            sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes.left(bytes.size() - 1), QCryptographicHash::Sha1).toHex());
        }
        const QJsonObject data{{"fid", QStringLiteral("9%1").arg(row)}, {"sha1", sha1}, {"name", name},
                               {"size", bytes.size()}, {"ltime", 7}};
        service->setFault(kConfirm, Confirmation(QJsonDocument(data).toJson(QJsonDocument::Compact).toStdString()));

        const int id = QueueFile(local, "0");
        QCOMPARE(RunOne<QUploadThread>(mgr), id);
        QCOMPARE(State(id), state);
        // The storage got the whole file either way: the hash was taken from what was sent.
        const auto sent = service->requests(kStorage);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(QByteArray::fromStdString(sent[0].part("file")->sha1), TestService::sha1OfFile(local));
        _FileInfo record;
        const bool recorded = CRZDataMgr::InitInstance()->GetFileInfoFromServerPath("/" + name, record);
        QCOMPARE(recorded, state == "done");
        if (recorded)
            QCOMPARE(record.sha1, sha1);
        CTaskDispModel::TaskDispMap up;
        CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
        _TaskDispModelItem row_;
        QCOMPARE(Row(up, id, &row_), state == "failed");  // the failed row stays, with its retry link
        if (state == "failed")
            QCOMPARE(row_.status, TaskStatus_UpLoadFailed);
    }

    // An expired sign-in that renewal cannot mend: each task is renewed a bounded number of
    // times, then fails with its retry link; the user is told once for all of them.
    void expiredSignInEnds_data()
    {
        QTest::addColumn<QString>("endpoint");  // where 702 comes every time
        QTest::addColumn<bool>("tokenFails");   // the token request fails too
        QTest::addColumn<int>("attempts");      // per task
        QTest::addColumn<int>("tokenRequests"); // per task
        const int n = QUploadThread::kMaxTokenRenewals;
        QTest::newRow("702 at the form") << kSign << false << n + 1 << n;
        // The confirmation renews once itself at every attempt, the worker once more.
        QTest::newRow("702 at the confirmation") << kConfirm << false << n + 1 << 2 * n + 1;
        QTest::newRow("702 at the form, renewal fails") << kSign << true << 1 << 1;
        QTest::newRow("702 at the confirmation, renewal fails") << kConfirm << true << 1 << 2;
    }

    void expiredSignInEnds()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, tokenFails);
        QFETCH(int, attempts);
        QFETCH(int, tokenRequests);
        constexpr int kTasks = 3;
        static int row = 0;
        ++row;
        service->setFault(endpoint.toStdString(), Fault::err(702));
        if (tokenFails)
            service->setFault(kToken, Fault::of(Fault::HtmlError500));
        mgr->SignInWorks();  // an episode of its own, whatever the row before left
        QSignalSpy notices(mgr, &QRZWorkingThreadMgr::SigNotice);
        std::vector<int> ids;
        for (int i = 0; i < kTasks; ++i)
            ids.push_back(QueueFile(service.makeFile(QStringLiteral("expiry%1-%2.txt").arg(row).arg(i), "x"), "0"));

        // Far more runs than the bound allows: the queue must run dry by itself.
        int runs = 0;
        while (runs < 10 * kTasks * (attempts + 1) && RunOne<QUploadThread>(mgr) >= 0)
            ++runs;
        QCOMPARE(runs, kTasks * attempts);
        for (int id : ids)
            QCOMPARE(State(id), QString("failed"));
        QCOMPARE(service->requestCount(endpoint.toStdString()), kTasks * attempts);
        QCOMPARE(service->requestCount(kToken), kTasks * tokenRequests);
        if (endpoint == kConfirm)
            QCOMPARE(service->requestCount(kStorage), kTasks * attempts);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QString::fromUtf8(QRZWorkingThreadMgr::kSignInExpiredText));

        // Signed in again, the retry link stores the file; a later expiry is told again.
        service->clearFaults();
        _TaskInfo task;
        task.id = ids.front();
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
        CTaskDispModel::Instance()->UpdateUploadTaskStatus(TaskKey(task.id), TaskStatus_Waiting);
        QCOMPARE(RunOne<QUploadThread>(mgr), task.id);
        QCOMPARE(State(task.id), QString("done"));
        service->setFault(endpoint.toStdString(), Fault::err(702));
        if (tokenFails)
            service->setFault(kToken, Fault::of(Fault::HtmlError500));
        task.id = ids.back();
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
        for (int i = 0; i < 10 * (attempts + 1) && RunOne<QUploadThread>(mgr) >= 0; ++i) {
        }
        QCOMPARE(State(task.id), QString("failed"));
        QCOMPARE(notices.count(), 2);
        service->clearFaults();
        QCOMPARE(SignedIn::signIn(service), 0);
    }

    void retryAfterFailure()
    {
        const QString local = service.makeFile("retry.txt", "again");
        service->setFault(kStorage, Fault::status(500, "busy", 1));
        const int id = QueueFile(local, "0");
        QCOMPARE(RunOne<QUploadThread>(), id);
        QCOMPARE(State(id), QString("failed"));
        QCOMPARE(RunOne<QUploadThread>(), -1);  // a failed task is passed over

        // What the retry link does: the task keeps its number and place, waiting again.
        _TaskInfo task;
        task.id = id;
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
        CTaskDispModel::Instance()->UpdateUploadTaskStatus(TaskKey(id), TaskStatus_Waiting);
        QCOMPARE(RunOne<QUploadThread>(), id);
        QCOMPARE(State(id), QString("done"));
        QVERIFY(service->disk(uid).file("0", "retry.txt"));
    }

    void cancelAtTheGate()
    {
        // The cancel link: the task and its row go, and the running transfer is stopped. The
        // worker ends at its next progress report, with nothing stored and nothing to mark.
        const QString local = service.makeFileOfSize("cancel.bin", 2 << 20);
        service->setFault(kStorage, Fault::after(Fault::Gate, 128 * 1024, 1));
        const int id = QueueFile(local, "0");
        mgr->DueTask();
        QVERIFY(service->waitGateReached(20000));
        CRZTaskQueMgr::InitInstance()->EraseDueingTask(id);
        CTaskDispModel::Instance()->EraseUpLoadItem(TaskKey(id));
        mgr->StopUpLoadTask(TaskKey(id));
        QVERIFY(mgr->waitForDone(20000));  // without the gate opening
        service->releaseGate();
        QCOMPARE(State(id), QString("gone"));
        QCOMPARE(service->requestCount(kConfirm), 0);
        QVERIFY(!service->disk(uid).file("0", "cancel.bin"));
        QVERIFY(!CRZTaskQueMgr::InitInstance()->IsFileUpLoading(local));
    }

    void replacesTheModelsEntryOfThatPath()
    {
        // The service overwrites nothing (it renames), but the model's entry of the returned
        // path is replaced by the new record.
        const QString local = service.makeFile("same.txt", "new bytes");
        _FileInfo old;
        old.id = "old-id";
        old.pid = "0";
        old.name = "same.txt";
        old.sha1 = "0000";
        CRZDataMgr::InitInstance()->AddFileInfo(old.id, old.pid, old);
        const QJsonObject data{{"fid", "555"}, {"sha1", QString::fromLatin1(TestService::sha1OfFile(local))},
                               {"name", "same.txt"}, {"size", 9}, {"ltime", 5}};
        service->setFault(kConfirm, Confirmation(QJsonDocument(data).toJson(QJsonDocument::Compact).toStdString()));
        const int id = QueueFile(local, "0");
        QCOMPARE(RunOne<QUploadThread>(), id);
        _FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfoFromServerPath("/same.txt", record));
        QCOMPARE(record.id, QString("555"));
        QVERIFY(!CRZDataMgr::InitInstance()->GetFileInfo("old-id", record));
    }

    // A folder "Top" with a subfolder and a file inside, and an unrelated file behind them. A
    // folder that cannot be made fails, and so does everything queued into it. A name taken on
    // the service gives the folder that holds it, found by one listing when the model does
    // not know it.
    void folderCreation_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Fault>("listFault");
        QTest::addColumn<QString>("onService");      // "Top" before: "", "folder", "known folder", "file"
        QTest::addColumn<QString>("topParentPath");  // empty: the root by id
        QTest::addColumn<QString>("top");            // "made": in the model; "gone": not
        QTest::addColumn<QString>("sub");            // empty: gone with its parent, nothing to retry
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("unrelated");
        QTest::addColumn<int>("creates");            // create requests that reach the service
        QTest::addColumn<int>("listings");
        const int limit = QUploadThread::kMaxFolderCreateAttempts;
        const Fault none;

        QTest::newRow("created") << none << none << "" << "" << "made" << "made" << "done" << "done" << 2 << 0;
        QTest::newRow("name taken, known")
            << none << none << "known folder" << "" << "made" << "made" << "done" << "done" << 2 << 0;
        QTest::newRow("name taken, unknown")
            << none << none << "folder" << "" << "made" << "made" << "done" << "done" << 2 << 1;
        QTest::newRow("name taken, unknown, listing refused once")
            << none << Fault::err(kRefused, 1) << "folder" << "" << "made" << "made" << "done" << "done" << 3 << 2;
        QTest::newRow("name taken, unknown, listing never answers")
            << none << Fault::of(Fault::EmptyBody) << "folder" << "" << "failed" << "gone" << "failed" << "done"
            << limit << limit;
        QTest::newRow("name taken by a file")
            << none << none << "file" << "" << "failed" << "gone" << "failed" << "done" << limit << limit;
        QTest::newRow("refused below the limit")
            << Fault::err(kRefused, limit - 1) << none << "" << "" << "made" << "made" << "done" << "done"
            << limit + 1 << 0;
        QTest::newRow("refused to the limit")
            << Fault::err(kRefused) << none << "" << "" << "failed" << "gone" << "failed" << "done" << limit << 0;
        QTest::newRow("no answer to the limit")
            << Fault::of(Fault::EmptyBody) << none << "" << "" << "failed" << "gone" << "failed" << "done" << limit
            << 0;
        // The service's OK without the new folder's id names no folder: nothing is recorded.
        QTest::newRow("OK without an id to the limit")
            << Fault::raw(R"({"err_code":0,"data":{}})") << none << "" << "" << "failed" << "gone" << "failed"
            << "done" << limit << 0;
        QTest::newRow("parent never resolves")
            << none << none << "" << "/Nowhere" << "failed" << "gone" << "failed" << "done" << 0 << 0;
    }

    void folderCreation()
    {
        QFETCH(Fault, fault);
        QFETCH(Fault, listFault);
        QFETCH(QString, onService);
        QFETCH(QString, topParentPath);
        QFETCH(QString, top);
        QFETCH(QString, sub);
        QFETCH(QString, inner);
        QFETCH(QString, unrelated);
        QFETCH(int, creates);
        QFETCH(int, listings);
        // A fresh account per row, so that folders of earlier rows do not answer 6.
        static int account = 0;
        const std::string name = "fold" + std::to_string(++account) + "@rezmo.test";
        const std::string rowUid = service->addAccount(name, "pw-fold-1");
        RZAppStausInfoMgr::InitInstance();
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(name, "pw-fold-1"), 0);
        const bool folderThere = onService.endsWith("folder");
        if (folderThere) {
            const std::string existing = service->addFolder(rowUid, "0", "Top");
            if (onService == "known folder") {
                _FileInfo folder;
                folder.id = QString::fromStdString(existing);
                folder.pid = "0";
                folder.name = "Top";
                folder.isDir = true;
                CRZDataMgr::InitInstance()->AddFileInfo(folder.id, folder.pid, folder);
            }
        } else if (onService == "file") {
            QVERIFY(!service->addFile(rowUid, "0", "Top", "a file, not a folder").empty());
        }
        if (fault.kind != Fault::ErrCode || fault.errCode != 0)
            service->setFault(kCreateDir, fault);
        if (listFault.kind != Fault::ErrCode || listFault.errCode != 0)
            service->setFault(kListDir, listFault);

        const QString root = service.makeTree({"Top/", "Top/Sub/", "Top/inner.txt", "lone.txt"});
        const QString topPath = topParentPath + "/Top";
        const int topId = topParentPath.isEmpty() ? QueueFolder(root + "/Top", "0")
                                                  : QueueFolder(root + "/Top", "", topParentPath);
        const int subId = QueueFolder("Sub", "", topPath);
        const int innerId = QueueFile(root + "/Top/inner.txt", "", topPath);
        const int loneId = QueueFile(root + "/lone.txt", "0");
        RunUploads(4 * QUploadThread::kMaxFolderCreateAttempts + 8);

        const auto folderState = [](int id, const QString& path) {
            const QString state = State(id);
            if (state != "gone")
                return state;
            QString found;
            return CRZDataMgr::InitInstance()->GetIDFromPath(path, found) ? QString("made") : QString("gone");
        };
        QCOMPARE(folderState(topId, topPath), top);
        QCOMPARE(folderState(subId, topPath + "/Sub"), sub);
        QCOMPARE(State(innerId), inner);
        QCOMPARE(State(loneId), unrelated);

        const rzdev::DiskState disk = service->disk(rowUid);
        const rzdev::FolderState* made = disk.folder("0", "Top");
        QCOMPARE(made != nullptr, folderThere || top == "made");
        int tops = 0;
        for (const rzdev::FolderState& folder : disk.folders)
            tops += folder.pid == "0" && folder.name == "Top";
        QCOMPARE(tops, made ? 1 : 0);
        if (inner == "done") {
            QVERIFY(made);
            QVERIFY(disk.folder(made->id, "Sub"));
            QVERIFY(disk.file(made->id, "inner.txt"));
            // The model holds the folder the service holds, and what went into it.
            QString id;
            QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath(topPath, id));
            QCOMPARE(id.toStdString(), made->id);
            QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath(topPath + "/inner.txt", id));
            QCOMPARE(id.toStdString(), disk.file(made->id, "inner.txt")->id);
        } else {
            QVERIFY(!made || !disk.file(made->id, "inner.txt"));
        }
        QCOMPARE(service->requestCount(kCreateDir), creates);
        QCOMPARE(service->requestCount(kListDir), listings);
        QString found;
        QCOMPARE(CRZDataMgr::InitInstance()->GetIDFromPath(topPath, found), top == "made");
        QCOMPARE(SignedIn::signIn(service), 0);
    }

    void givenUpFolderFailsItsContentsAtOnce()
    {
        service->setFault(kCreateDir, Fault::err(kRefused));
        QSignalSpy notices(mgr, &QRZWorkingThreadMgr::SigNotice);
        const QString root = service.makeTree({"Refused/", "Refused/a.txt", "Refused/b.txt"});
        const int top = QueueFolder(root + "/Refused", "0");
        const int a = QueueFile(root + "/Refused/a.txt", "", "/Refused");
        const int b = QueueFile(root + "/Refused/b.txt", "", "/Refused");
        int runs = 0;
        while (State(top) != "failed" && runs++ < 4 * QUploadThread::kMaxFolderCreateAttempts)
            RunOne<QUploadThread>(mgr);
        QCOMPARE(State(top), QString("failed"));
        // No further attempt needed: the rows show the retry link now.
        QCOMPARE(State(a), QString("failed"));
        QCOMPARE(State(b), QString("failed"));
        QCOMPARE(service->requestCount(kSign), 0);
        QCOMPARE(RunOne<QUploadThread>(mgr), -1);
        QTRY_COMPARE(notices.count(), 1);  // one for the folder and all it holds
        QCOMPARE(notices.at(0).at(0).toString(), QString::fromUtf8(QUploadThread::kFolderFailedText).arg("Refused"));
    }

    void folderWaitsForItsParent()
    {
        // Queued out of order: the file comes round again until its folder exists.
        const QString root = service.makeTree({"Late/", "Late/f.txt"});
        const int fileId = QueueFile(root + "/Late/f.txt", "", "/Late");
        const int folderId = QueueFolder(root + "/Late", "0");
        QCOMPARE(RunOne<QUploadThread>(), fileId);
        QCOMPARE(State(fileId), QString("waiting"));
        QCOMPARE(service->requestCount(kSign), 0);  // nothing asked of the service while waiting
        QCOMPARE(RunOne<QUploadThread>(), folderId);
        QCOMPARE(RunOne<QUploadThread>(), fileId);
        QCOMPARE(State(fileId), QString("done"));
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* late = disk.folder("0", "Late");
        QVERIFY(late);
        QVERIFY(disk.file(late->id, "f.txt"));
        // The pane would have been told (through the dispatcher) about the folder it shows.
        QString id;
        QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath("/Late/f.txt", id));
    }

    // A file whose folders no queued task makes any more (given up and gone, or never queued
    // by this client): its retry queues them again from its own path, down from the first
    // folder the model knows, each ahead of it; then it goes up.
    void retryRebuildsLostFolders_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("topKnown");
        QTest::newRow("both lost") << "Lost" << false;
        QTest::newRow("top known") << "Known" << true;
    }

    void retryRebuildsLostFolders()
    {
        QFETCH(QString, top);
        QFETCH(bool, topKnown);
        const QString root = service.makeTree({top + "/", top + "/Deep/", top + "/Deep/f.txt"});
        if (topKnown) {
            _FileInfo folder;
            folder.id = QString::fromStdString(service->addFolder(uid, "0", top.toStdString()));
            folder.pid = "0";
            folder.name = top;
            folder.isDir = true;
            CRZDataMgr::InitInstance()->AddFileInfo(folder.id, folder.pid, folder);
        }
        const QString deepPath = "/" + top + "/Deep";
        const int fileId = QueueFile(root + "/" + top + "/Deep/f.txt", "", deepPath);
        QCOMPARE(RunOne<QUploadThread>(), fileId);
        QCOMPARE(State(fileId), QString("failed"));  // nothing queued would make its folder

        const int mark = TaskQueue()->NextTaskId();
        RZTaskLinkAction::Run(QString::fromUtf8(RZTaskLinkAction::kRetryCtrl), TaskKey(fileId), nullptr);
        QStringList rebuilt;
        if (!topKnown)
            rebuilt << "dir ~/" + top + " [] pid=0";
        rebuilt << "dir ~/" + top + "/Deep [/" + top + "] pid=";
        QCOMPARE(TaskLines(TasksSince(mark), root), rebuilt);
        // A second retry of a row while they wait queues nothing more.
        RZTaskLinkAction::Run(QString::fromUtf8(RZTaskLinkAction::kRetryCtrl), TaskKey(fileId), nullptr);
        QCOMPARE(TaskQueue()->NextTaskId(), mark + int(rebuilt.size()));

        std::vector<int> order;
        for (int id; (id = RunOne<QUploadThread>()) >= 0 && order.size() < 8;)
            order.push_back(id);
        std::vector<int> expected;
        for (int id = mark; id < mark + int(rebuilt.size()); ++id)
            expected.push_back(id);
        expected.push_back(fileId);
        QCOMPARE(order, expected);  // each folder before what goes into it
        QCOMPARE(State(fileId), QString("done"));
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* made = disk.folder("0", top.toStdString());
        QVERIFY(made);
        const rzdev::FolderState* deep = disk.folder(made->id, "Deep");
        QVERIFY(deep);
        QVERIFY(disk.file(deep->id, "f.txt"));
    }

    // The creation's answer does not come in time, and the service carries it out late: the
    // next attempt is answered "name taken", and the folder that the listing names takes
    // everything queued into it. Nothing reaches the service twice.
    void stalledCreationCarriedOutLate()
    {
        struct StallLimit {
            RZServiceConfig before = RZServiceConfig::Current();
            explicit StallLimit(int secs)
            {
                RZServiceConfig config = before;
                config.stallTimeout = secs;
                RZServiceConfig::SetCurrent(config);
            }
            ~StallLimit() { RZServiceConfig::SetCurrent(before); }
        };
        const QStringList subs{"A", "B", "C"};
        QStringList entries{"Stalled/", "Stalled/top.txt"};
        for (const QString& sub : subs)
            entries << "Stalled/" + sub + "/" << "Stalled/" + sub + "/1.txt" << "Stalled/" + sub + "/2.txt";
        const QString root = service.makeTree(entries);
        service->setFault(kCreateDir, Fault::of(Fault::Stall, 1));
        std::vector<int> files;
        const int topId = QueueFolder(root + "/Stalled", "0");
        for (const QString& sub : subs) {
            QueueFolder(sub, "", "/Stalled");
            for (const char* name : {"1.txt", "2.txt"})
                files.push_back(QueueFile(root + "/Stalled/" + sub + "/" + name, "", "/Stalled/" + sub));
        }
        files.push_back(QueueFile(root + "/Stalled/top.txt", "", "/Stalled"));
        {
            StallLimit limit(1);
            QCOMPARE(RunOne<QUploadThread>(), topId);
        }
        QCOMPARE(State(topId), QString("waiting"));
        QVERIFY(!service->disk(uid).folder("0", "Stalled"));
        service->releaseGate();
        QTRY_VERIFY(service->disk(uid).folder("0", "Stalled"));  // carried out, its answer long given up

        RunUploads(4 * int(files.size()) + 16);
        for (int id : files)
            QCOMPARE(State(id), QString("done"));
        QCOMPARE(service->requestCount(kListDir), 1);
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* top = disk.folder("0", "Stalled");
        QVERIFY(top);
        QStringList stored;
        for (const rzdev::FolderState& folder : disk.folders)
            if (folder.pid == top->id || (folder.pid == "0" && folder.name == "Stalled"))
                stored << QString::fromStdString(folder.name + "/");
        for (const rzdev::FileState& file : disk.files) {
            const rzdev::FolderState* in = nullptr;
            for (const rzdev::FolderState& folder : disk.folders)
                if (folder.id == file.dirId)
                    in = &folder;
            if (in && (in->id == top->id || in->pid == top->id))
                stored << QString::fromStdString((in->id == top->id ? "" : in->name + "/") + file.name);
        }
        stored.sort();
        QCOMPARE(stored, QStringList({"A/", "A/1.txt", "A/2.txt", "B/", "B/1.txt", "B/2.txt", "C/", "C/1.txt",
                                      "C/2.txt", "Stalled/", "top.txt"}));
    }

private:
    TestService service;
    std::string uid;
    QRZWorkingThreadMgr* mgr = nullptr;
};

RZ_TEST_MAIN(TestUploadWorker)
#include "test_uploadworker.moc"
