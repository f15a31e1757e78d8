// The signals that end a client from outside (the desktop's logout SIGTERM, Ctrl+C's SIGINT, a
// closed terminal's SIGHUP) sent to a separate client process at each stage of its session: it
// ends as the exit does, exit code 0, in seconds, with no partial download left behind, however
// many signals come.
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

using rzdev::Fault;

namespace {

constexpr int kReadyMs = 30000;
// A clean end takes the aborted transfers' second at most, far inside this; a sanitized build
// checks its whole heap at exit, slowly on a busy machine.
int EndMs() { return qEnvironmentVariableIsSet("REZMO_SANITIZED") ? 15000 : 5000; }
constexpr int kRemoteSize = 4 << 20;
constexpr int kHeldAfter = 256 * 1024;
const QSize kLoginSize(394, 303);

// A fresh home for a client process: nothing of another run's settings.
QProcessEnvironment FreshHome(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    return env;
}

// Sends the signal to the client while it runs (a pid of 0 would signal the test's own group).
int SendSignal(QProcess& process, int signalNumber)
{
    const pid_t pid = pid_t(process.processId());
    return process.state() == QProcess::Running && pid > 0 ? ::kill(pid, signalNumber) : -1;
}

// Waits until the process has taken the signal sent to it: it is no longer pending for the
// process as a whole. Read without a pause, since the end it begins is short.
bool WaitTaken(QProcess& process, int signalNumber)
{
    const QString status = QString("/proc/%1/status").arg(process.processId());
    const quint64 bit = quint64(1) << (signalNumber - 1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kReadyMs) {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("ShdPnd:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) == 0)
                return true;
    }
    return false;
}

// Within about a second of the signal, as the end of a session goes.
constexpr int kAtOnceMs = 2000;

// Files a write left half done (a settings file is written to a .tmp first).
QStringList TempFilesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".tmp") || path.contains(".tmp."))
            found << path;
    }
    return found;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        remoteId = QString::fromStdString(
            service->addFile(service.uid().toStdString(), "0", "big.bin", std::string(kRemoteSize, 'b')));
        QVERIFY(!remoteId.isEmpty());
        heldId = QString::fromStdString(service->addFile(service.uid().toStdString(), "0", "held.txt", "held"));
        QVERIFY(!heldId.isEmpty());
    }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        downloadDir = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        service->releaseGate();
        service->clearFaults();
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(EndMs());
        }
    }

    void endsLikeTheExit_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM, download running") << "download" << SIGTERM;
        QTest::newRow("SIGINT, download running") << "download" << SIGINT;
        QTest::newRow("SIGHUP, download running") << "download" << SIGHUP;
        QTest::newRow("SIGTERM, login dialog") << "login" << SIGTERM;
        QTest::newRow("SIGINT, tree loading") << "tree" << SIGINT;
        QTest::newRow("SIGTERM, exit question") << "exit question" << SIGTERM;
        QTest::newRow("SIGHUP, switch question") << "switch question" << SIGHUP;
        QTest::newRow("SIGTERM, switch login") << "switch login" << SIGTERM;
        QTest::newRow("SIGINT, About box") << "about box" << SIGINT;
        // The window waits on a delete the service does not answer: the end does not wait it out.
        QTest::newRow("SIGTERM, delete held") << "delete" << SIGTERM;
    }

    void endsLikeTheExit()
    {
        QFETCH(QString, stage);
        QFETCH(int, signalNumber);
        QVERIFY(StartClientAt(stage));

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SendSignal(client, signalNumber), 0);
        QVERIFY2(client.waitForFinished(EndMs()), "still running");
        const qint64 tookMs = clock.elapsed();
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
        QVERIFY2(tookMs < EndMs(), qPrintable(QString::number(tookMs)));
        QCOMPARE(Entries(downloadDir->path()), QStringList());
        if (stage == "delete") {
            // A given-up request notices within about a second.
            QVERIFY2(qEnvironmentVariableIsSet("REZMO_SANITIZED") || tookMs < kAtOnceMs, qPrintable(QString::number(tookMs)));
            QVERIFY(service->requestCount("file/delete_file") == 1);
            QCOMPARE(TempFilesBelow(home->path()), QStringList());
        }
    }

    // A logout sends SIGTERM and SIGHUP at once, a double Ctrl+C two SIGINTs: the second signal
    // finds the end begun and joins it. Sent back to back, the same signal twice may be taken as
    // one, so it is also sent once the first has been taken.
    void signalPairEndsAsOneDoes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("firstTaken");
        QTest::newRow("SIGTERM+SIGHUP") << SIGTERM << SIGHUP << false;
        QTest::newRow("SIGTERM+SIGTERM") << SIGTERM << SIGTERM << false;
        QTest::newRow("SIGTERM+SIGINT") << SIGTERM << SIGINT << false;
        QTest::newRow("SIGINT+SIGINT") << SIGINT << SIGINT << false;
        QTest::newRow("SIGINT, taken, SIGINT") << SIGINT << SIGINT << true;
        QTest::newRow("SIGTERM, taken, SIGTERM") << SIGTERM << SIGTERM << true;
    }

    void signalPairEndsAsOneDoes()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, firstTaken);
        QVERIFY(StartClientAt("download"));
        QCOMPARE(SendSignal(client, first), 0);
        if (firstTaken)
            QVERIFY(WaitTaken(client, first));
        QCOMPARE(SendSignal(client, second), 0);
        QVERIFY2(client.waitForFinished(EndMs()), "still running");
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QVERIFY2(client.exitCode() == 0, qPrintable(QString::number(client.exitCode())));
        QCOMPARE(Entries(downloadDir->path()), QStringList());
    }

    // A signal while the client starts, before its application object exists, ends it as one
    // during its login does, not by the signal's default action.
    void signalBeforeTheApplicationEndsIt()
    {
        client.setProcessEnvironment(FreshHome(*home));
        client.start(QCoreApplication::applicationDirPath() + "/rezmo-session-client",
                     {"start-up", service.account(), service.password()});
        QVERIFY(client.waitForStarted(kReadyMs));
        QVERIFY2(client.waitForFinished(kReadyMs), "still running");
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
    }

    // The program itself, started as a user starts it, during its login dialog.
    void programEndsDuringItsLogin_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void programEndsDuringItsLogin()
    {
        QFETCH(int, signalNumber);
        QProcessEnvironment env = FreshHome(*home);
        // A platform without a screen that writes out what it paints: the login shows when drawn.
        env.insert("QT_QPA_PLATFORM", "minimal");
        env.insert("QT_DEBUG_BACKINGSTORE", "1");
        client.setProcessEnvironment(env);
        client.setWorkingDirectory(home->path());
        client.start(qEnvironmentVariable("REZMO_BIN_DIR") + "/rezmo", {});
        QVERIFY(client.waitForStarted(kReadyMs));
        const auto loginPainted = [&] {
            for (const QFileInfo& shot : QDir(home->path()).entryInfoList({"output*.png"}, QDir::Files))
                if (QImage(shot.filePath()).size() == kLoginSize)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loginPainted() || client.state() == QProcess::NotRunning, kReadyMs);
        QVERIFY2(client.state() == QProcess::Running, client.readAllStandardError().constData());

        QCOMPARE(SendSignal(client, signalNumber), 0);
        QVERIFY2(client.waitForFinished(EndMs()), "still running");
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
    }

private:
    // Starts the session client in a fresh home and waits until it has reached `stage`; for a
    // download, until the download is held at the service with its partial file on disk.
    bool StartClientAt(const QString& stage)
    {
        StartAt(stage);
        return !QTest::currentTestFailed();
    }

    void StartAt(const QString& stage)
    {
        QVERIFY(home->isValid() && downloadDir->isValid());
        if (stage == "download")
            service->setFault(rzdev::endpoint::StorageDownload, Fault::after(Fault::Gate, kHeldAfter, 1));
        if (stage == "tree")
            service->setFault("dir/getlist", Fault::of(Fault::Stall));
        if (stage == "delete")
            service->setFault("file/delete_file", Fault::of(Fault::Stall));
        client.setProcessEnvironment(FreshHome(*home));
        const bool deletes = stage == "delete";
        client.start(QCoreApplication::applicationDirPath() + "/rezmo-session-client",
                     {stage, service.account(), service.password(), deletes ? heldId : remoteId,
                      deletes ? "held.txt" : "big.bin", QString::number(kRemoteSize), downloadDir->path()});
        QVERIFY(client.waitForStarted(kReadyMs));
        QElapsedTimer clock;
        clock.start();
        while (!client.canReadLine()) {
            QVERIFY2(client.state() == QProcess::Running && clock.elapsed() < kReadyMs,
                     client.readAllStandardError().constData());
            client.waitForReadyRead(100);
        }
        QCOMPARE(client.readLine().trimmed(), QByteArray("ready"));
        if (stage == "download" || stage == "tree" || stage == "delete")
            QVERIFY(service->waitGateReached(kReadyMs));
        if (stage == "download")
            QTRY_VERIFY_WITH_TIMEOUT(!Entries(downloadDir->path()).isEmpty(), kReadyMs);  // the partial file
    }

    TestService service;
    QString remoteId;
    QString heldId;  // deleted while the service holds the delete
    QProcess client;
    std::unique_ptr<QTemporaryDir> home;  // each case's own
    std::unique_ptr<QTemporaryDir> downloadDir;
};

RZ_TEST_MAIN(TestSignals)
#include "test_signals.moc"
