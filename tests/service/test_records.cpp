/*
 * Checks the record types from RZRecords: their defaults, that copying keeps every _FileInfo
 * field, and that RegisterRecordMetaTypes makes FileInfo known by name and usable as the argument
 * of a queued call into another thread. Receiver, moved to a worker thread, stores what arrives
 * and the thread it ran on.
 */
#include "RZRecords.h"
#include "rztest.h"

#include <QThread>

namespace {

// Every field holds a value other than its default, and isDir is true, so a copy that drops a
// field fails compareAll.
_FileInfo fullRecord()
{
    _FileInfo f;
    f.name = QString::fromUtf8("照片.jpg");
    f.sha1Copy = "copy";
    f.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    f.ltime = "1325376000";
    f.id = "42";
    f.pid = "7";
    f.isDir = true;
    f.length = "0";
    f.reserved = "r";
    f.vuid = "1001";
    f.shareUrl = "http://api.rezmo.test/s/abc";
    return f;
}

// Compares field by field so a failure names the field that differs.
void compareAll(const _FileInfo& a, const _FileInfo& b)
{
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.sha1Copy, b.sha1Copy);
    QCOMPARE(a.sha1, b.sha1);
    QCOMPARE(a.ltime, b.ltime);
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.pid, b.pid);
    QCOMPARE(a.isDir, b.isDir);
    QCOMPARE(a.length, b.length);
    QCOMPARE(a.reserved, b.reserved);
    QCOMPARE(a.vuid, b.vuid);
    QCOMPARE(a.shareUrl, b.shareUrl);
}

class Receiver : public QObject {
    Q_OBJECT
public:
    FileInfo got;
    QThread* thread = nullptr;
public slots:
    // Records the value and the running thread; a non-null thread is the sign that the queued call
    // has arrived.
    void take(FileInfo info)
    {
        got = info;
        thread = QThread::currentThread();
    }
};

}  // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void copyKeepsEveryField();
    void nameKnownAfterRegistration();
    void queuedAcrossThreads();
};

void TestRecords::defaults()
{
    const _FileInfo f;
    QVERIFY(!f.isDir);
    // Aggregate initialisation in declaration order, with false in the isDir position.
    compareAll(f, _FileInfo{QString(), QString(), QString(), QString(), QString(), QString(), false,
                            QString(), QString(), QString(), QString()});
    QVERIFY(f.name.isEmpty() && f.sha1.isEmpty() && f.length.isEmpty() && f.shareUrl.isEmpty());

    const ProxyInfo p;
    QCOMPARE(p.type, 0);
    QVERIFY(p.addr.isEmpty() && p.port.isEmpty() && p.userName.isEmpty() && p.password.isEmpty());
    QVERIFY(HotFileCateInfo().children.empty());
}

void TestRecords::copyKeepsEveryField()
{
    const _FileInfo original = fullRecord();
    const _FileInfo copied(original);
    compareAll(copied, original);
    _FileInfo assigned;
    assigned = original;
    compareAll(assigned, original);
}

// Queued calls by name (invokeMethod, string-based connections) look the argument's type up
// by its name; only the registration makes "FileInfo" known before anything else used it.
void TestRecords::nameKnownAfterRegistration()
{
    // Registration comes first because the name lookup depends on it.
    RegisterRecordMetaTypes();
    const QMetaType byName = QMetaType::fromName("FileInfo");
    QVERIFY(byName.isValid());
    QCOMPARE(byName, QMetaType::fromType<FileInfo>());
}

// Workers hand records to the GUI thread through queued calls.
void TestRecords::queuedAcrossThreads()
{
    RegisterRecordMetaTypes();
    QThread worker;
    Receiver receiver;
    receiver.moveToThread(&worker);
    worker.start();

    const _FileInfo sent = fullRecord();
    // A queued call copies the argument into the event for the worker's thread, which needs the
    // FileInfo type registered.
    QVERIFY(QMetaObject::invokeMethod(&receiver, "take", Qt::QueuedConnection, Q_ARG(FileInfo, sent)));
    // Processes events and retries until the worker has run take, or the timeout fails the test.
    QTRY_VERIFY(receiver.thread != nullptr);
    QCOMPARE(receiver.thread, &worker);
    worker.quit();
    // Waiting for the worker to finish ensures its write to got is done before it is read.
    worker.wait();
    compareAll(receiver.got, sent);
}

RZ_TEST_MAIN(TestRecords)
#include "test_records.moc"
