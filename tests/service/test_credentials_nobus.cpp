// The keychain store on a desktop without a session bus (a bare X server, ssh with X): the
// D-Bus libraries could start a bus and a keyring through X11 autolaunch, whose prompt grabs the
// screen and which outlive the client. The store starts nothing: it answers unreachable at once
// and leaves no process behind.
#include "ChildProcesses.h"
#include "RZCredentialStoreKeychain.h"
#include "XvfbServer.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <set>

namespace {
constexpr int kStoreTimeoutMs = 10000;  // what a keyring waiting at its prompt would run into
constexpr int kAtOnceMs = 1000;
}  // namespace

class TestCredentialsNoBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(rztest::BecomeSubreaper());
        if (!xserver.Start())
            QSKIP("Xvfb is not installed");
        QVERIFY(runtime.isValid());
        // No bus address and no user bus socket, but an X display: autolaunch would be possible.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        before = rztest::Children();
    }

    void cleanupTestCase()
    {
        rztest::EndChildrenSince(before);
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
        QCOMPARE(rztest::Children(), before);  // no bus, no keyring started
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
