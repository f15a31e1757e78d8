// The keychain store on a desktop without a session bus (a bare X server, ssh with X): the
// D-Bus libraries could start a bus and a keyring through X11 autolaunch, whose prompt grabs the
// screen and which outlive the client. The store starts nothing: it answers unreachable at once
// and leaves no process behind.
#include "RZCredentialStoreKeychain.h"
#include "XvfbServer.h"
#include "rztest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kStoreTimeoutMs = 10000;  // what a keyring waiting at its prompt would run into
constexpr int kAtOnceMs = 1000;

// Our living children. As a subreaper, daemons that detach from anything we started (a bus
// autolaunched for us, a keyring the bus activated) become our children too.
std::set<pid_t> Children()
{
    std::set<pid_t> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] != "Z" && pid_t(rest[1].toLong()) == getpid())
            children.insert(pid);
    }
    return children;
}
}  // namespace

class TestCredentialsNoBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        if (!xserver.Start())
            QSKIP("Xvfb is not installed");
        QVERIFY(runtime.isValid());
        // No bus address and no user bus socket, but an X display: autolaunch would be possible.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        before = Children();
    }

    void cleanupTestCase()
    {
        // Whatever a faulty store started goes with the test.
        for (pid_t pid : Children())
            if (!before.count(pid) && ::kill(pid, SIGKILL) == 0)
                ::waitpid(pid, nullptr, 0);
    }

    void unreachableAtOnce_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("remember the password") << "write";
        QTest::newRow("read the remembered password") << "read";
        QTest::newRow("forget the password") << "remove";
    }

    void unreachableAtOnce()
    {
        QFETCH(QString, call);
        RZCredentialStoreKeychain store("RezmoDesk", kStoreTimeoutMs);
        int answers = 0;
        bool ok = true;
        RZCredentialStore::ReadResult read = RZCredentialStore::ReadResult::Found;
        const auto done = [&](bool kept) {
            ++answers;
            ok = kept;
        };
        QElapsedTimer clock;
        clock.start();
        if (call == "write")
            store.Write("PassWord", "secret", done);
        else if (call == "remove")
            store.Remove("PassWord", done);
        else
            store.Read("PassWord", [&](RZCredentialStore::ReadResult result, const QString&) {
                ++answers;
                read = result;
            });
        QCOMPARE(answers, 0);  // never inside the call
        QVERIFY(QTest::qWaitFor([&] { return answers > 0; }, kStoreTimeoutMs * 2));
        const qint64 took = clock.elapsed();
        QCOMPARE(Children(), before);  // no bus, no keyring started
        QVERIFY2(took < kAtOnceMs, qPrintable(QString("answered after %1 ms").arg(took)));
        QCOMPARE(answers, 1);
        if (call == "read")
            QCOMPARE(read, RZCredentialStore::ReadResult::Unavailable);
        else
            QVERIFY(!ok);
    }

private:
    XvfbServer xserver;
    QTemporaryDir runtime;
    std::set<pid_t> before;
};

RZ_TEST_MAIN(TestCredentialsNoBus)
#include "test_credentials_nobus.moc"
