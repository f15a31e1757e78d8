// Tasks put back in the queue, with the dispatcher ticking by itself: each waits a growing pause
// before it runs again, and a folder upload against a service that never answers ends, bounded,
// in failed rows that the retry link starts again.
#include "QRZWorkingThreadMgr.h"
#include "QUploadThread.h"
#include "RZTaskLinkAction.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <chrono>
#include <vector>

using rzdev::Fault;
using namespace rztest;

namespace {
const int kWaitMs = 20000;
const char* const kCreateDir = "dir/create_dir";
const char* const kSign = "file/upload_sign";

// Every pause a task meets on its way to the bound, with room for a busy machine.
int GiveUpWaitMs()
{
    int pauses = 0;
    for (int n = 1; n < QUploadThread::kMaxFolderCreateAttempts; ++n)
        pauses += CRZTaskQueMgr::RequeuePauseMs(n);
    return 3 * pauses + kWaitMs;
}

qint64 MsBetween(const rzdev::LoggedRequest& earlier, const rzdev::LoggedRequest& later)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(later.received - earlier.received).count();
}

// The attempts among the requests of an endpoint: a request hung up on before any answer byte
// on a kept-alive connection is sent once more at once on a fresh one; that one, well inside
// the pause, belongs to the same attempt.
std::vector<rzdev::LoggedRequest> Attempts(const std::vector<rzdev::LoggedRequest>& requests)
{
    std::vector<rzdev::LoggedRequest> attempts;
    for (const rzdev::LoggedRequest& request : requests) {
        const bool resent = !attempts.empty() && attempts.back().hungUp
            && request.connection != attempts.back().connection
            && MsBetween(attempts.back(), request) < CRZTaskQueMgr::RequeuePauseMs(int(attempts.size()));
        if (!resent)
            attempts.push_back(request);
    }
    return attempts;
}

// The notices as the pane gets them, queued to this thread: the workers send them from the
// pool's threads, where a QSignalSpy would record them while the test reads it.
class NoticeLog : public QObject {
public:
    explicit NoticeLog(QRZWorkingThreadMgr* mgr)
    {
        connect(mgr, &QRZWorkingThreadMgr::SigNotice, this, [this](const QString& text) { texts << text; },
                Qt::QueuedConnection);
    }
    int count() const { return int(texts.size()); }
    QStringList texts;
};

// Attempt n + 1 came no sooner than the pause after the n-th requeue.
void VerifyPaced(const std::vector<rzdev::LoggedRequest>& attempts)
{
    for (size_t n = 1; n < attempts.size(); ++n) {
        const qint64 gap = MsBetween(attempts[n - 1], attempts[n]);
        QVERIFY2(gap >= CRZTaskQueMgr::RequeuePauseMs(int(n)),
                 qPrintable(QString("attempt %1 came %2 ms after the one before").arg(n + 1).arg(gap)));
    }
}
}  // namespace

class TestRequeue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mgr = SignInTransferEngine(service, false);
        QVERIFY2(mgr, qPrintable(service.error()));
        uid = service.uid().toStdString();
    }

    void init()
    {
        StartCase(service);
        QVERIFY(mgr->waitForDone(kWaitMs));
    }

    void cleanup()
    {
        service->clearFaults();
        QVERIFY(mgr->waitForDone(kWaitMs));
    }

    void pauses_data()
    {
        QTest::addColumn<int>("requeues");
        QTest::addColumn<int>("pause");
        const int tick = QRZWorkingThreadMgr::kDispatchIntervalMs;
        QTest::newRow("first") << 1 << tick;
        QTest::newRow("second") << 2 << 2 * tick;
        QTest::newRow("third") << 3 << 4 * tick;
        QTest::newRow("capped") << 4 << CRZTaskQueMgr::kMaxRequeuePauseMs;
        QTest::newRow("stays capped") << 1000 << CRZTaskQueMgr::kMaxRequeuePauseMs;
    }

    void pauses()
    {
        QFETCH(int, requeues);
        QFETCH(int, pause);
        QCOMPARE(CRZTaskQueMgr::RequeuePauseMs(requeues), pause);
    }

    // An expired token at the form: renewed, and the file put back. The end of the attempt wakes
    // the dispatcher at once, but the next attempt waits its pause.
    void renewedTaskWaitsBeforeItRunsAgain()
    {
        const int renewals = 2;
        service->setFault(kSign, Fault::err(rzdev::errc::TokenExpired, renewals));
        const int id = QueueFile(service.makeFile("renewed.txt", "after two renewals"), "0");
        QTRY_COMPARE_WITH_TIMEOUT(State(id), QString("done"), GiveUpWaitMs());
        const auto signs = service->requests(kSign);
        QCOMPARE(int(signs.size()), renewals + 1);
        VerifyPaced(signs);
    }

    // Every create request hung up on: the folder is tried the bound of times, paced, then it
    // and its files fail with one notice. The retry link of a file starts the folder again.
    void silentServiceFailsTheFolderUpload()
    {
        NoticeLog notices(mgr);
        service->setFault(kCreateDir, Fault::of(Fault::HangUp));
        const QString root = service.makeTree({"Silent/", "Silent/Inner/", "Silent/a.txt", "Silent/Inner/b.txt"});
        const int top = QueueFolder(root + "/Silent", "0");
        const int inner = QueueFolder("Inner", "", "/Silent");
        const int a = QueueFile(root + "/Silent/a.txt", "", "/Silent");
        const int b = QueueFile(root + "/Silent/Inner/b.txt", "", "/Silent/Inner");
        const std::vector<int> files{a, b};

        const auto allFailed = [&] {
            for (int id : {top, inner, a, b}) {
                if (State(id) != "failed")
                    return false;
            }
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(allFailed(), GiveUpWaitMs());
        qInfo("failed after %lld ms", clock.elapsed());
        const auto attempts = Attempts(service->requests(kCreateDir));
        QCOMPARE(int(attempts.size()), QUploadThread::kMaxFolderCreateAttempts);
        QVERIFY(service->requestCount(kCreateDir) <= 2 * QUploadThread::kMaxFolderCreateAttempts);
        VerifyPaced(attempts);
        QCOMPARE(service->requestCount(kSign), 0);
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.texts.at(0), QString::fromUtf8(QUploadThread::kFolderFailedText).arg("Silent"));
        // Nothing is left to take: no further request comes by itself.
        const int sent = service->requestCount(kCreateDir);
        QVERIFY(!QTest::qWaitFor([&] { return service->requestCount(kCreateDir) > sent; },
                                 CRZTaskQueMgr::kMaxRequeuePauseMs + QRZWorkingThreadMgr::kDispatchIntervalMs));

        // Retried while the service is still silent: a whole new round of attempts, counted afresh.
        service->clearLog();
        RZTaskLinkAction::Run(QString::fromUtf8(RZTaskLinkAction::kRetryCtrl), TaskKey(a), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 2, GiveUpWaitMs());
        QTRY_COMPARE(State(a), QString("failed"));
        QCOMPARE(int(Attempts(service->requests(kCreateDir)).size()), QUploadThread::kMaxFolderCreateAttempts);

        // The service is back: each file's retry link brings its folders with it.
        service->clearFaults();
        for (int id : files)
            RZTaskLinkAction::Run(QString::fromUtf8(RZTaskLinkAction::kRetryCtrl), TaskKey(id), nullptr);
        for (int id : files)
            QTRY_COMPARE_WITH_TIMEOUT(State(id), QString("done"), GiveUpWaitMs());
        const rzdev::DiskState disk = service->disk(uid);
        const rzdev::FolderState* silent = disk.folder("0", "Silent");
        QVERIFY(silent);
        QVERIFY(disk.file(silent->id, "a.txt"));
        const rzdev::FolderState* made = disk.folder(silent->id, "Inner");
        QVERIFY(made);
        QVERIFY(disk.file(made->id, "b.txt"));
        QCOMPARE(State(top), QString("gone"));
        QCOMPARE(State(inner), QString("gone"));
        QCOMPARE(notices.count(), 2);
    }

    // A folder given up leaves nothing behind once nothing can bring it back: the queue empties
    // (the exit and switch questions ask only while it is not), whether the folder was empty
    // or its failed files were cancelled one by one.
    void givenUpFolderLeavesNoTaskBehind_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("empty folder") << false;
        QTest::newRow("files cancelled one by one") << true;
    }
    void givenUpFolderLeavesNoTaskBehind()
    {
        QFETCH(bool, withFiles);
        NoticeLog notices(mgr);
        service->setFault(kCreateDir, Fault::of(Fault::HangUp));
        const QString root = service.makeTree({"Gone/", "Gone/Inner/", "Gone/a.txt", "Gone/Inner/b.txt"});
        const int top = QueueFolder(root + "/Gone", "0");
        const int inner = QueueFolder("Inner", "", "/Gone");
        std::vector<int> files;
        if (withFiles)
            files = {QueueFile(root + "/Gone/a.txt", "", "/Gone"), QueueFile(root + "/Gone/Inner/b.txt", "", "/Gone/Inner")};
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, GiveUpWaitMs());
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        for (int id : files) {
            QTRY_COMPARE(State(id), QString("failed"));
            QVERIFY(!queue->IsEmpty());
            RZTaskLinkAction::Run(QStringLiteral("取消上传"), TaskKey(id), nullptr);
        }
        QTRY_VERIFY(queue->IsEmpty());
        QCOMPARE(State(top), QString("gone"));
        QCOMPARE(State(inner), QString("gone"));
    }

private:
    TestService service;
    std::string uid;
    QRZWorkingThreadMgr* mgr = nullptr;
};

RZ_TEST_MAIN(TestRequeue)
#include "test_requeue.moc"
