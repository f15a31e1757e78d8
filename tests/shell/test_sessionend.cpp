// The desktop session's end, as the session manager asks for it (the application told to quit)
// or as any other end of the event loop: the client ends as its exit does, with a download
// running, whether or not its windows would hide on close.
#include "DiskSeed.h"
#include "TaskQueue.h"

#include "CRZDataMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZMyMainWindow.h"
#include "RZStartUp.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

using rzdev::Fault;

namespace {

constexpr int kWaitMs = 20000;
// The aborted transfer ends within about a second: a quit left unanswered shows as this.
constexpr int kEndMs = 8000;
constexpr int kNotEnded = 99;

}  // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        QVERIFY2(service.isValid(), qPrintable(service.error()));
    }

    void cleanup()
    {
        window.reset();
        service->releaseGate();
        service->clearFaults();
        QVERIFY(mgr->waitForDone(kWaitMs));
        mgr->HoldTicks(false);
    }

    void endsLikeTheExit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("badge");  // closing the window would show the badge
        // Without a badge or a tray the window refuses to close, which would refuse the quit.
        QTest::newRow("session manager's quit, no badge") << "quit" << false;
        QTest::newRow("session manager's quit, badge") << "quit" << true;
        QTest::newRow("loop ended otherwise") << "exit" << false;
    }

    void endsLikeTheExit()
    {
        QFETCH(QString, how);
        QFETCH(bool, badge);
        mgr = rztest::SignInTransferEngine(service, true);
        QVERIFY(mgr);
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(badge);
        rztest::ResetEngine();
        rztest::LoadServerDisk();
        QTemporaryDir downloadDir;
        QVERIFY(downloadDir.isValid());
        window = std::make_unique<RZMyMainWindow>();
        window->SlotLoadTreeItems();
        RZStartUp::EndSessionThrough(window.get());

        // A download held at the service, its partial file on disk.
        service->setFault(rzdev::endpoint::StorageDownload, Fault::after(Fault::Gate, 256 * 1024, 1));
        const int size = 4 << 20;
        _FileInfo remote;
        remote.name = QString("held%1.bin").arg(++caseNumber);
        remote.id = QString::fromStdString(
            service->addFile(service.uid().toStdString(), "0", remote.name.toStdString(), std::string(size, 'h')));
        QVERIFY(!remote.id.isEmpty());
        remote.pid = "0";
        remote.length = QString::number(size);
        rztest::QueueDownload(remote, downloadDir.path());
        mgr->DueTask();
        QVERIFY(service->waitGateReached(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(downloadDir.path()).isEmpty(), kWaitMs);

        QElapsedTimer clock;
        QTimer::singleShot(0, qApp, [&] {
            clock.start();
            if (how == "quit")
                QCoreApplication::quit();
            else
                QCoreApplication::exit(0);
        });
        QTimer::singleShot(kEndMs, qApp, [] { QCoreApplication::exit(kNotEnded); });
        const int code = QApplication::exec();
        const qint64 tookMs = clock.elapsed();

        QCOMPARE(code, 0);
        QVERIFY2(tookMs < kEndMs, qPrintable(QString::number(tookMs)));
        QCOMPARE(mgr->activeThreadCount(), 0);  // awaited, though the service still holds it
        QCOMPARE(QDir(downloadDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(CRZTaskQueMgr::InitInstance()->IsEmpty());
        QVERIFY(!window->isVisible());
    }

private:
    TestService service;
    QRZWorkingThreadMgr* mgr = nullptr;
    std::unique_ptr<RZMyMainWindow> window;
    int caseNumber = 0;
};

RZ_TEST_MAIN(TestSessionEnd)
#include "test_sessionend.moc"
