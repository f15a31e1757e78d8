// Exit and account switch while the account still has work: queued, held at the service or
// stalled. Both must ask the right question, end all of it in bounded time, leave no partial
// file, and let nothing of the old account run once the next one has signed in.
#include "DiskSeed.h"
#include "TaskQueue.h"

#include "CRZLogInDlg.h"
#include "LocalReads.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZDownloadBatch.h"
#include "RZHttpMgr.h"
#include "RZMyMainWindow.h"
#include "RZReplaceOrKeepDlg.h"
#include "RZUserSetDlg.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using rzdev::Fault;

namespace {

const int kWaitMs = 20000;
// Everything ends within this, although no gate or stall is ever released.
const qint64 kBoundMs = 8000;
const char* const kMoveDir = "dir/move_dir";
const char* const kListing = "dir/getlist";
const std::string kOtherAccount = "other@rezmo.test";
const std::string kOtherPassword = "pw-other-1";

QStringList LabelTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

QStringList MenuEntries(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << action->text().trimmed();
    return texts;
}

void SignInAsOther(CRZLogInDlg* login)
{
    login->findChild<QEditLabel*>("label_UserName")->SetEditText(QString::fromStdString(kOtherAccount));
    login->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(QString::fromStdString(kOtherPassword));
    QTest::keyClick(login, Qt::Key_Return);
}

// What the account's work looks like at the moment it has to end.
struct Ending {
    bool queueEmpty = false;
    bool rowsEmpty = false;
    int running = -1;
    QStringList leftInDownloadDir;
    qint64 elapsedMs = -1;
    int transfersSent = -1;  // storage transfers and moves that reached the service
    bool comparing = true;   // downloads still wait for their local files to be compared
};

}  // namespace

class ExitSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        uid = service.uid().toStdString();
        otherUid = service->addAccount(kOtherAccount, kOtherPassword);
        QVERIFY(!otherUid.empty());
        mgr = QRZWorkingThreadMgr::InitStatnce();
    }

    void init()
    {
        service->clearFaults();
        service->clearLog();
        // A test hands out the tasks it means to run.
        QCOMPARE(rztest::SignInTransferEngine(service, true), mgr);
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(false);
        rztest::ResetEngine();
        rztest::LoadServerDisk();
        downloadDir = service.localDir() + QString("/down%1").arg(++caseNumber);
        QVERIFY(QDir().mkpath(downloadDir));
        window = std::make_unique<RZMyMainWindow>();
        window->SlotLoadTreeItems();
    }

    void cleanup()
    {
        RZDownloadBatch::CancelAll();
        localReads.reset();
        window.reset();
        service->releaseGate();
        service->clearFaults();
        QVERIFY(mgr->waitForDone(kWaitMs));
        // The stand-in logs an upload once its body has ended: not in the next case's log.
        if (heldUpload)
            QVERIFY(service->waitForRequests(rzdev::endpoint::StorageUpload, 1, kWaitMs));
        heldUpload = false;
        mgr->HoldTicks(false);
    }

    void work_data();
    void exitEndsTheWork_data() { work_data(); }
    void exitEndsTheWork();
    void switchEndsTheWork_data() { work_data(); }
    void switchEndsTheWork();
    void exitWhileTheNextTreeStalls();
    void trayExitWhileADialogIsOpen();
    void switchDuringTheReplaceQuestion();

private:
    // Sets up the row's work; false when that failed (the failure is reported).
    bool Arrange(const QString& work)
    {
        SetUpWork(work);
        return !QTest::currentTestFailed();
    }
    void SetUpWork(const QString& work);
    Ending Observe(const QElapsedTimer& since);
    int TransfersSent()
    {
        return service->requestCount(rzdev::endpoint::StorageUpload) +
               service->requestCount(rzdev::endpoint::StorageDownload) + service->requestCount(kMoveDir);
    }
    void VerifyEnded(const Ending& ended, const QString& work);
    _FileInfo RemoteFile(const QString& name, int size);
    _FileInfo ModelFolder(const QString& name);

    TestService service;
    std::string uid;
    std::string otherUid;
    QRZWorkingThreadMgr* mgr = nullptr;
    std::unique_ptr<RZMyMainWindow> window;  // over the signed-in account's loaded tree
    QString downloadDir;
    int caseNumber = 0;
    bool heldUpload = false;
    std::unique_ptr<rztest::LocalReads> localReads;
};

void ExitSwitchTest::work_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("tasks");  // the question speaks of tasks
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("queued upload") << "queued upload" << true;
    QTest::newRow("upload held at the gate") << "upload at gate" << true;
    QTest::newRow("queued download") << "queued download" << true;
    QTest::newRow("download held at the gate") << "download at gate" << true;
    // Neither has a row in the task lists, yet both are the account's work.
    QTest::newRow("queued folder move") << "queued move" << true;
    QTest::newRow("queued folder creation") << "queued folder" << true;
    QTest::newRow("move stalled at the service") << "move stalled" << true;
    // A download whose local file of the same length is still being read, slowly, beforehand:
    // not queued yet, but asked for.
    QTest::newRow("download comparing its local file") << "comparing" << true;
}

_FileInfo ExitSwitchTest::RemoteFile(const QString& name, int size)
{
    _FileInfo record;
    record.id = QString::fromStdString(service->addFile(uid, "0", name.toStdString(), std::string(size, 'q')));
    record.name = name;
    record.pid = "0";
    record.length = QString::number(size);
    return record;
}

_FileInfo ExitSwitchTest::ModelFolder(const QString& name)
{
    _FileInfo folder;
    folder.id = QString::fromStdString(service->addFolder(uid, "0", name.toStdString()));
    folder.name = name;
    folder.pid = "0";
    folder.isDir = true;
    CRZDataMgr::InitInstance()->AddFileInfo(folder.id, folder.pid, folder);
    return folder;
}

void ExitSwitchTest::SetUpWork(const QString& work)
{
    const QString tag = QString::number(caseNumber);
    if (work == "queued upload") {
        rztest::QueueFile(service.makeFile("up" + tag + ".txt", "queued"), "0");
    } else if (work == "upload at gate") {
        service->setFault(rzdev::endpoint::StorageUpload, Fault::after(Fault::Gate, 256 * 1024, 1));
        rztest::QueueFile(service.makeFileOfSize("big" + tag + ".bin", 4 << 20), "0");
        heldUpload = true;
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs));
    } else if (work == "queued download") {
        rztest::QueueDownload(RemoteFile("q" + tag + ".bin", 100), downloadDir);
    } else if (work == "download at gate") {
        service->setFault(rzdev::endpoint::StorageDownload, Fault::after(Fault::Gate, 256 * 1024, 1));
        rztest::QueueDownload(RemoteFile("d" + tag + ".bin", 4 << 20), downloadDir);
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(downloadDir).isEmpty(), kWaitMs);  // the partial file, while held
    } else if (work == "queued move" || work == "move stalled") {
        const _FileInfo dest = ModelFolder("dest" + tag);
        const _FileInfo moved = ModelFolder("moved" + tag);
        _ActionInfo action;
        action.type = TaskType_Move;
        action.isFolder = true;
        action.path = moved.name;
        action.targetDirId = dest.id;
        action.file = moved;
        rztest::Queue(action);
        if (work == "move stalled") {
            service->setFault(kMoveDir, Fault::of(Fault::Stall));
            mgr->DueTask();
            QVERIFY(service->waitGateReached(kWaitMs));
        }
    } else if (work == "comparing") {
        const QString dir = service.localDir() + "/compare" + tag;
        _FileInfo record = RemoteFile("c" + tag + ".bin", 100);
        record.sha1 = "0123456789abcdef0123456789abcdef01234567";
        QVERIFY(!service.makeFile("compare" + tag + "/" + record.name, QByteArray(100, 'q')).isEmpty());
        localReads = std::make_unique<rztest::LocalReads>();
        localReads->Hold();
        RZDownloadBatch::Queue({DownloadRequest(record, dir, false)}, window.get());
        QTRY_COMPARE_WITH_TIMEOUT(localReads->Total(), 1, kWaitMs);
        QVERIFY(RZDownloadBatch::Waiting());
    } else if (work == "queued folder") {
        rztest::QueueFolder(service.makeTree({"f" + tag + "/"}) + "/f" + tag, "0");
    }
}

Ending ExitSwitchTest::Observe(const QElapsedTimer& since)
{
    Ending ended;
    ended.elapsedMs = since.elapsed();
    ended.queueEmpty = CRZTaskQueMgr::InitInstance()->IsEmpty();
    CTaskDispModel::TaskDispMap up, down;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(down);
    ended.rowsEmpty = up.empty() && down.empty();
    ended.running = mgr->activeThreadCount();
    ended.leftInDownloadDir = QDir(downloadDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ended.transfersSent = TransfersSent();
    ended.comparing = RZDownloadBatch::Waiting();
    return ended;
}

void ExitSwitchTest::VerifyEnded(const Ending& ended, const QString& work)
{
    QVERIFY(ended.queueEmpty);
    QVERIFY(ended.rowsEmpty);
    QVERIFY(!ended.comparing);
    QCOMPARE(ended.running, 0);  // awaited, though the service still holds the transfer
    QCOMPARE(ended.leftInDownloadDir, QStringList());
    QVERIFY2(ended.elapsedMs < kBoundMs, qPrintable(QString::number(ended.elapsedMs)));
    if (work == "upload at gate")
        QVERIFY(!service->disk(uid).file("0", "big" + std::to_string(caseNumber) + ".bin"));
    if (work.startsWith("queued")) {
        QStringList sent;
        for (const rzdev::LoggedRequest& request : service->requests())
            sent << QString::fromStdString(request.target);
        QVERIFY2(ended.transfersSent == 0, qPrintable(sent.join(", ")));
    }
}

void ExitSwitchTest::exitEndsTheWork()
{
    QFETCH(QString, work);
    QFETCH(bool, tasks);
    if (!Arrange(work))
        return;

    QStringList question;
    rztest::ModalDriver<QDialog> answer([&](QDialog* dialog) {
        question = LabelTexts(dialog);
        dialog->done(1);
    });
    QElapsedTimer clock;
    QTimer::singleShot(0, window.get(), [&] {
        clock.start();
        window->RequestClose();
    });
    // The program's exit code is the loop's.
    const int code = QApplication::exec();
    const Ending ended = Observe(clock);
    QCOMPARE(code, 0);
    QCOMPARE(answer.Driven(), 1);
    QVERIFY(question.contains(tasks ? "是否退出帐户?此帐户任务将中止" : "是否退出Rezmo帐户?"));
    QVERIFY(!window->isVisible());
    VerifyEnded(ended, work);
}

void ExitSwitchTest::switchEndsTheWork()
{
    QFETCH(QString, work);
    QFETCH(bool, tasks);
    if (!Arrange(work))
        return;

    QStringList question;
    Ending atLogin;
    QStringList trayAtLogin;
    bool shownOnTrigger = true;
    QElapsedTimer clock;
    rztest::ModalDriver<QDialog> driver([&](QDialog* dialog) {
        auto* login = qobject_cast<CRZLogInDlg*>(dialog);
        if (!login) {
            question = LabelTexts(dialog);
            clock.start();
            dialog->done(1);
            return;
        }
        atLogin = Observe(clock);
        // While switching the tray offers only the exit, and no click brings the old window back.
        emit window->TrayIcon()->activated(QSystemTrayIcon::Trigger);
        emit window->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        shownOnTrigger = window->isVisible();
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
        trayAtLogin = MenuEntries(window->TrayMenu());
        window->TrayMenu()->close();
        mgr->HoldTicks(false);  // anything still queued would now start
        SignInAsOther(login);
    });
    window->RequestChangeAccount();
    QTRY_COMPARE_WITH_TIMEOUT(driver.Driven(), 2, kWaitMs);
    QVERIFY(question.contains(tasks ? "是否切换帐户?此帐户任务将中止" : "是否切换到Rezmo其他帐户?"));
    VerifyEnded(atLogin, work);
    QVERIFY(!shownOnTrigger);
    QCOMPARE(trayAtLogin, QStringList{"退出"});

    // Signed in as the other account: its tree comes, the window with it, the icon stays.
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && window->IsTreeLoaded(), kWaitMs);
    QCOMPARE(RZHttpMgr::InitInstance()->GetUID(), otherUid);
    QVERIFY(window->TrayIcon()->isVisible());
    emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
    QCOMPARE(MenuEntries(window->TrayMenu()), (QStringList{"显示主界面", "切换帐户", "退出"}));
    window->TrayMenu()->close();
    // Two more ticks: nothing of the old account went out under the new token.
    QTest::qWait(2 * QRZWorkingThreadMgr::kDispatchIntervalMs + 100);
    QCOMPARE(TransfersSent(), atLogin.transfersSent);
}

// After a switch the next account's tree hangs at the service; the tray's exit still ends the
// process at once, with code 0.
void ExitSwitchTest::exitWhileTheNextTreeStalls()
{
    rztest::ModalDriver<QDialog> driver([&](QDialog* dialog) {
        if (auto* login = qobject_cast<CRZLogInDlg*>(dialog)) {
            service->setFault(kListing, Fault::of(Fault::Stall));
            SignInAsOther(login);
        } else {
            dialog->done(1);
        }
    });
    window->RequestChangeAccount();
    QTRY_COMPARE_WITH_TIMEOUT(driver.Driven(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(service->waitGateReached(10), kWaitMs);  // the new tree is held

    QElapsedTimer clock;
    QTimer::singleShot(0, window.get(), [&] {
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(MenuEntries(window->TrayMenu()), QStringList{"退出"});
        clock.start();
        window->TrayMenu()->actions().constLast()->trigger();
    });
    const int code = QApplication::exec();
    QCOMPARE(code, 0);
    QCOMPARE(driver.Driven(), 3);
    QVERIFY2(clock.elapsed() < kBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(mgr->activeThreadCount(), 0);  // the loader was stopped and awaited
    QVERIFY(!window->isVisible());
}

// The tray is reachable while the settings dialog runs its own loop: the exit cancels that dialog
// and asks only once it has gone, never inside it.
void ExitSwitchTest::trayExitWhileADialogIsOpen()
{
    QPointer<RZUserSetDlg> settings;
    QStringList question;
    bool settingsGoneWhenAsked = false;
    rztest::ModalDriver<QDialog> driver([&](QDialog* dialog) {
        if (auto* open = qobject_cast<RZUserSetDlg*>(dialog)) {
            settings = open;
            emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
            window->TrayMenu()->actions().constLast()->trigger();  // "退出", left unanswered here
            return;
        }
        question = LabelTexts(dialog);
        settingsGoneWhenAsked = !settings;
        dialog->done(0);  // stay after all
    });
    QTimer::singleShot(0, window.get(), &RZMyMainWindow::SetUserConfig);
    QTRY_COMPARE_WITH_TIMEOUT(driver.Driven(), 2, kWaitMs);
    QVERIFY(settingsGoneWhenAsked);
    QVERIFY(question.contains("是否退出Rezmo帐户?"));
    QVERIFY(window->isVisible());
}

// The switch is chosen while the question about a download's differing local file is up: the
// switch closes it unanswered, and once confirmed nothing of it is queued or asked again.
void ExitSwitchTest::switchDuringTheReplaceQuestion()
{
    _FileInfo record = RemoteFile("r" + QString::number(caseNumber) + ".bin", 100);
    QVERIFY(!service.makeFile(QString("down%1/").arg(caseNumber) + record.name, "mine").isEmpty());
    int replaceAsked = 0;
    Ending atLogin;
    QElapsedTimer clock;
    clock.start();
    rztest::ModalDriver<QDialog> driver([&](QDialog* dialog) {
        if (qobject_cast<RZReplaceOrKeepDlg*>(dialog)) {
            ++replaceAsked;
            window->RequestChangeAccount();
        } else if (auto* login = qobject_cast<CRZLogInDlg*>(dialog)) {
            atLogin = Observe(clock);
            SignInAsOther(login);
        } else {
            dialog->done(1);
        }
    });
    QTimer::singleShot(0, window.get(), [&] {
        RZDownloadBatch::Queue({DownloadRequest(record, downloadDir, false)}, window.get());
    });
    QTRY_COMPARE_WITH_TIMEOUT(driver.Driven(), 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && window->IsTreeLoaded(), kWaitMs);
    QVERIFY(atLogin.queueEmpty);
    QVERIFY(!atLogin.comparing);
    QVERIFY(CRZTaskQueMgr::InitInstance()->IsEmpty());
    QVERIFY(!RZDownloadBatch::Waiting());
    QCOMPARE(replaceAsked, 1);
}

RZ_TEST_MAIN(ExitSwitchTest)
#include "test_exitswitch.moc"
