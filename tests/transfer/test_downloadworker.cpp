// The download worker against the stand-in: complete transfers, empty files, failures that
// must leave an existing file alone, a local file of the same name (identical, replaced or kept
// beside), a failed rename, hostile names, cancel and retry.
#include "LocalReads.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDownloadTarget.h"
#include "RZHttpMgr.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <vector>

using rzdev::Fault;
using namespace rztest;

namespace {
// The address request's endpoint. A count of zero here shows the worker never asked where to fetch
// the bytes, as in the identical, cancelled and hostile-name cases; the refusal and 702 rows
// script their faults here.
const char* const kAddress = "file/get_file_info";
// The address endpoint used for a record of another user's public file, as built by SeedPublic
// with its vuid set.
const char* const kPublicAddress = "file/get_file_info_anon";
// Faults scripted here (gate, drop, 403) act while the bytes flow. Its request count tells whether
// any bytes were fetched at all.
const char* const kStorage = rzdev::endpoint::StorageDownload;

// Opens the file read-write because the modification time can only be set on an open file. False
// if either step fails, so callers wrap it in QVERIFY.
bool SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// The inode's change time in ns, as the comparison records it.
qint64 ChangeTime(const QString& path)
{
    // Seconds and nanoseconds are folded into one count: 12 s and 500 ns give 12000000500. A
    // failed stat gives -1, which never equals a recorded time.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0
               ? qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec
               : -1;
}

// A file that cannot be opened reads as the bytes "<missing>", so a data row can expect absence as
// a plain QByteArray, as the "nothing left" row does.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file in the folder with its content.
QMap<QString, QByteArray> Contents(const QString& dir)
{
    // QMap keeps the names sorted, so the list built from it comes in code-unit order. The
    // expected lists put "file (1).bin" before "file.bin" because a space sorts below a dot.
    // Hidden and system files are listed too.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadAll(dir + "/" + name);
    return files;
}

// Everything in the folder but the names listed.
QStringList Leftovers(const QString& dir, const QStringList& expected)
{
    // Folders, hidden and system entries are included, so any temporary or partial file left by
    // the worker shows up; only "." and ".." are dropped. An empty result means nothing but the
    // expected names is there.
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}
}  // namespace

// Each case queues one download, runs it by hand with RunOne and then checks the task's state, the
// folder's files, the SigOpenFile and SigNotice signals and the service's request counts per
// endpoint.
class TestDownloadWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Attempts run by hand: no tick may take a task the test has just queued.
        StartHeldEngine(service, mgr, uid);
    }

    void init()
    {
        // Each case and each data row starts from StartCase, and the row counter gives it a folder
        // of its own. Files from earlier rows therefore never reach Contents or Leftovers.
        StartCase(service);
        ++row;
        // The cases write local files with makeFile("rowN/...") and read them back under dir, so
        // both name the same folder inside localDir.
        dir = service.localDir() + QStringLiteral("/row%1").arg(row);
        // The folder has to exist before any makeFile into it; a failed mkpath ends the case here.
        QVERIFY(QDir().mkpath(dir));
    }

    // Each row gives the remote bytes, an optional local file of the same name, an endpoint and
    // the fault to script there, and the outcome: the state, the target's bytes and the record's
    // length offset.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("remote");
        QTest::addColumn<QByteArray>("existing");  // "<none>": no local file before
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("after");     // the target's content afterwards
        QTest::addColumn<int>("recordDelta");      // the record's length minus the real one
        // 300 KiB, that is 307200 bytes, so a drop after 100 KiB cuts the transfer partway
        // through.
        const QByteArray body(300 * 1024, 'd');
        const QByteArray none("<none>");
        const QByteArray missing("<missing>");

        // An empty endpoint means no fault is scripted for the row.
        QTest::newRow("complete") << body << none << "" << Fault() << true << body << 0;
        QTest::newRow("empty remote file") << QByteArray() << none << "" << Fault() << true << QByteArray() << 0;
        // An empty remote file with a local file already there: the task is done, yet "old" stays
        // and the storage is never asked.
        QTest::newRow("empty remote file, older file kept")
            << QByteArray() << QByteArray("old") << "" << Fault() << true << QByteArray("old") << 0;
        // Error 900 at the address request fails the task before any bytes are fetched; the older
        // file stays.
        QTest::newRow("address refused (900)")
            << body << QByteArray("old") << kAddress << Fault::err(900, 1) << false << QByteArray("old") << 0;
        QTest::newRow("dropped mid-transfer, older file kept")
            << body << QByteArray("old") << kStorage << Fault::after(Fault::DropAfterBytes, 100 * 1024, 1) << false
            << QByteArray("old") << 0;
        // With no local file before, a partial download leaves neither the target nor a temporary
        // file; the target reads "<missing>".
        QTest::newRow("dropped mid-transfer, nothing left")
            << body << none << kStorage << Fault::after(Fault::DropAfterBytes, 100 * 1024, 1) << false << missing << 0;
        // A 403 from the storage fails the task and leaves the older file as it was.
        QTest::newRow("storage refusal") << body << QByteArray("old") << kStorage << Fault::status(403, "no", 1)
                                         << false << QByteArray("old") << 0;
        // The storage sent less than the record promised: not complete, so nothing is replaced.
        QTest::newRow("shorter than the record") << body << QByteArray("old") << "" << Fault() << false
                                                 << QByteArray("old") << 7;
    }

    // One attempt per row, checked against the row's expected state, bytes, leftovers and signals.
    void outcomes()
    {
        QFETCH(QByteArray, remote);
        QFETCH(QByteArray, existing);
        QFETCH(QString, endpoint);
        QFETCH(Fault, fault);
        QFETCH(bool, done);
        QFETCH(QByteArray, after);
        QFETCH(int, recordDelta);
        const QString name = QStringLiteral("file.bin");
        const QString target = dir + "/" + name;
        // The existing file is written under this row's folder with the same name the download
        // will take.
        if (existing != "<none>")
            QVERIFY(!service.makeFile(QStringLiteral("row%1/%2").arg(row).arg(name), existing).isEmpty());
        _FileInfo record = Seed(name, remote);
        // Only the record's length moves. In "shorter than the record" the record claims 307207
        // bytes while 307200 arrive, so the download is judged incomplete.
        record.length = QString::number(remote.size() + recordDelta);
        if (!endpoint.isEmpty())
            service->setFault(endpoint.toStdString(), fault);

        QSignalSpy opened(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        const int id = QueueDownload(record, dir, true);
        // RunOne returns the id of the task it ran, or -1 when none was taken. Comparing it with
        // id shows the queued task is the one that ran.
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);

        QCOMPARE(State(id), done ? QString("done") : QString("failed"));
        QCOMPARE(ReadAll(target), after);
        QCOMPARE(Leftovers(dir, {name}), QStringList());  // no temporary file stays
        // Opened only after a transfer that arrived; an empty file is never opened.
        QCOMPARE(opened.count(), done && !remote.isEmpty() ? 1 : 0);
        // An empty remote file is finished without any request to the storage.
        if (remote.isEmpty())
            QCOMPARE(service->requestCount(kStorage), 0);
        // After a failure the queue still reports this file id as downloading.
        if (!done)
            QVERIFY(CRZTaskQueMgr::InitInstance()->IsFileDownloading(record.id));
    }

    // Rows for a local file already named like the download: kept, replaced, or left aside with a
    // " (n)" copy. Names and contents are checked afterwards as "name=content".
    void localFileOfTheSameName_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("replace");    // the user chose to replace differing files
        QTest::addColumn<bool>("withSha1");   // the record carries the file's sha1
        QTest::addColumn<QStringList>("taken");  // copy names that are there before, as "name=content"
        QTest::addColumn<QStringList>("after");  // every file afterwards, as "name=content"
        QTest::addColumn<QString>("opened");     // the file opened when done
        const QByteArray body = Body();
        // Differs from Body only at byte 1000 and has the same size, so only the content, for
        // example its sha1, can tell it from the remote file.
        QByteArray sameLength = body;
        sameLength[1000] = 'e';
        // Starts with "=", so "file.bin" + remote reads as "file.bin=<body>" in the name=content
        // form.
        const QString remote = QString("=") + body;

        QTest::newRow("identical: left as it is, no transfer")
            << body << false << true << QStringList() << QStringList{"file.bin" + remote} << "file.bin";
        QTest::newRow("identical, replace chosen: no transfer either")
            << body << true << true << QStringList() << QStringList{"file.bin" + remote} << "file.bin";
        QTest::newRow("edited, replace chosen: replaced")
            << QByteArray("my edit") << true << true << QStringList() << QStringList{"file.bin" + remote} << "file.bin";
        QTest::newRow("edited, kept: beside as (1)")
            << QByteArray("my edit") << false << true << QStringList()
            << QStringList{"file (1).bin" + remote, "file.bin=my edit"} << "file (1).bin";
        QTest::newRow("edited with the same length, kept: beside")
            << sameLength << false << true << QStringList()
            << QStringList{"file (1).bin" + remote, "file.bin=" + sameLength} << "file (1).bin";
        QTest::newRow("edited with the same length, replace chosen: replaced")
            << sameLength << true << true << QStringList() << QStringList{"file.bin" + remote} << "file.bin";
        // With "(1)" and "(2)" taken, the next free copy number is 3.
        QTest::newRow("(1) and (2) taken: beside as (3)")
            << QByteArray("my edit") << false << true << QStringList{"file (1).bin=one", "file (2).bin=two"}
            << QStringList{"file (1).bin=one", "file (2).bin=two", "file (3).bin" + remote, "file.bin=my edit"}
            << "file (3).bin";
        // Without the record's sha1 the same bytes cannot be told apart from an edit.
        QTest::newRow("same bytes, no sha1 known: beside")
            << body << false << false << QStringList()
            << QStringList{"file (1).bin" + remote, "file.bin" + remote} << "file (1).bin";
    }

    // Sets up the local file, any taken copy names and the replace choice, then runs one attempt
    // and checks every file in the folder.
    void localFileOfTheSameName()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, replace);
        QFETCH(bool, withSha1);
        QFETCH(QStringList, taken);
        QFETCH(QStringList, after);
        QFETCH(QString, opened);
        const QString folder = QStringLiteral("row%1/").arg(row);
        QVERIFY(!service.makeFile(folder + "file.bin", existing).isEmpty());
        for (const QString& copy : taken)
            QVERIFY(!service.makeFile(folder + copy.section('=', 0, 0), copy.section('=', 1).toUtf8()).isEmpty());
        _FileInfo record = Seed("file.bin", Body());
        // Without a sha1 the worker has nothing to compare the local bytes with, so identical
        // bytes still count as an edit.
        if (!withSha1)
            record.sha1.clear();
        _ActionInfo action = DownloadRequest(record, dir, true);
        // The user's choice for a differing file, copied from the row onto the request.
        action.replaceExisting = replace;

        QSignalSpy opens(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        const int id = Queue(action);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);

        QCOMPARE(State(id), QString("done"));
        QStringList files;
        const QMap<QString, QByteArray> contents = Contents(dir);
        for (auto it = contents.begin(); it != contents.end(); ++it)
            files << it.key() + "=" + QString::fromLatin1(it.value());
        QCOMPARE(files, after);
        QCOMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0).at(0).toString(), dir + "/" + opened);
        // An identical file needs nothing from the service at all.
        const bool identical = withSha1 && existing == Body();
        QCOMPARE(service->requestCount(kAddress), identical ? 0 : 1);
        QCOMPARE(service->requestCount(kStorage), identical ? 0 : 1);
    }

    // CopyName puts " (n)" before the extension. A compound .tar.gz stays whole in either case, a
    // leading dot is not an extension, a trailing dot gets the number after it, and an unknown
    // extension is still kept at the end.
    void copyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("copy");
        QTest::newRow("extension") << "report.txt" << 1 << "report (1).txt";
        QTest::newRow("second copy") << "report.txt" << 2 << "report (2).txt";
        QTest::newRow("no extension") << "Makefile" << 1 << "Makefile (1)";
        QTest::newRow("dotfile") << ".bashrc" << 1 << ".bashrc (1)";
        QTest::newRow("dotfile with extension") << ".config.json" << 1 << ".config (1).json";
        QTest::newRow("compound suffix") << "archive.tar.gz" << 1 << "archive (1).tar.gz";
        QTest::newRow("compound suffix, upper case") << "BACKUP.TAR.GZ" << 1 << "BACKUP (1).TAR.GZ";
        QTest::newRow("dots inside the name") << "v1.2.3.txt" << 1 << "v1.2.3 (1).txt";
        QTest::newRow("unknown extension") << "data.qqz" << 4 << "data (4).qqz";
        QTest::newRow("trailing dot") << "odd." << 1 << "odd. (1)";
        QTest::newRow("Chinese") << "报告.docx" << 1 << "报告 (1).docx";
    }

    void copyNames()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, copy);
        // A static name computation; no file or service is touched.
        QCOMPARE(RZDownloadTarget::CopyName(name, n), copy);
    }

    void copyTakenDuringTheTransfer()
    {
        // The copy name is chosen at the rename: a "(1)" made while the transfer runs is kept.
        const QString folder = QStringLiteral("row%1/").arg(row);
        QVERIFY(!service.makeFile(folder + "late.bin", "my edit").isEmpty());
        const _FileInfo record = Seed("late.bin", Body());
        // The gate holds the transfer after 64 KiB of Body's 204803 bytes, so the test can create
        // "late (1).bin" while it runs.
        service->setFault(kStorage, Fault::after(Fault::Gate, 64 * 1024, 1));
        QSignalSpy opens(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        const int id = QueueDownload(record, dir, true);
        mgr->DueTask();
        QVERIFY(service->waitGateReached(10000));
        // Made while the transfer is held, after the local file was first seen, so only a choice
        // made at the rename can see it.
        QVERIFY(!service.makeFile(folder + "late (1).bin", "appeared").isEmpty());
        service->releaseGate();
        QVERIFY(mgr->waitForDone(30000));

        QCOMPARE(State(id), QString("done"));
        QCOMPARE(ReadAll(dir + "/late.bin"), QByteArray("my edit"));
        QCOMPARE(ReadAll(dir + "/late (1).bin"), QByteArray("appeared"));
        // "(1)" appeared during the transfer, so the download lands as "(2)".
        QCOMPARE(ReadAll(dir + "/late (2).bin"), Body());
        QCOMPARE(Leftovers(dir, {"late.bin", "late (1).bin", "late (2).bin"}), QStringList());
        // Waited for rather than read at once, since the signal is counted after waitForDone
        // returns.
        QTRY_COMPARE_WITH_TIMEOUT(opens.count(), 1, 10000);
        QCOMPARE(opens.at(0).at(0).toString(), dir + "/late (2).bin");
    }

    // Each row names a change made after the comparison, how many chunks the worker then reads of
    // file.bin, and whether bytes are fetched.
    void identicalFoundEarlier_data()
    {
        // The comparison before queuing found file.bin identical; then `change` happened.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reads");          // chunks the worker read of file.bin
        QTest::addColumn<bool>("transferred");
        // Nothing changed: the evidence from the comparison is used and the file is not read.
        QTest::newRow("unchanged: trusted, not read") << "none" << 0 << false;
        QTest::newRow("touched since: read again") << "touched" << 1 << false;
        // Same size and content changed: the reread finds the difference, so the download is
        // fetched and lands beside as "file (1).bin".
        QTest::newRow("edited since, same size: read, kept beside") << "edited" << 1 << true;
        QTest::newRow("edited since, same size, time set back: read, kept beside") << "set back" << 1 << true;
        QTest::newRow("mode changed since: read again") << "mode" << 1 << false;
        QTest::newRow("the record's sha1 is another: read again") << "record" << 1 << false;
        QTest::newRow("nothing found before: read") << "nothing" << 1 << false;
    }

    void identicalFoundEarlier()
    {
        QFETCH(QString, change);
        QFETCH(int, reads);
        QFETCH(bool, transferred);
        const QString path = service.makeFile(QStringLiteral("row%1/file.bin").arg(row), Body());
        QVERIFY(!path.isEmpty());
        const _FileInfo record = Seed("file.bin", Body());
        // Set an hour back so that a touch at +5 s gives a distinct time, and "set back" can
        // restore exactly this value.
        const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
        QVERIFY(SetModified(path, earlier));
        _ActionInfo action = DownloadRequest(record, dir, false);
        // Compare fills action.identical with the evidence the worker may use instead of reading
        // the file; its recorded size is Body's 204803 bytes.
        QCOMPARE(RZDownloadTarget::Compare(path, record, {}, &action.identical), RZDownloadTarget::Same::Yes);
        QCOMPARE(action.identical.size, qint64(Body().size()));
        if (change == "touched" || change == "edited") {
            if (change == "edited") {
                QFile file(path);
                // The file opens at position 0, so writing "B" replaces the first byte and keeps
                // the size.
                QVERIFY(file.open(QIODevice::ReadWrite) && file.write("B") == 1);
            }
            QVERIFY(SetModified(path, earlier.addSecs(5)));
        } else if (change == "set back" || change == "mode") {
            // Repeated until the file system's clock has moved past the comparison's reading,
            // which a user's edit a moment later would also be.
            const QFile::Permissions mode = QFile::permissions(path);
            bool flip = false;
            auto changeIt = [&] {
                if (change == "mode") {
                    flip = !flip;
                    // Each attempt toggles the others-read bit, so every attempt is a real mode
                    // change; even attempts restore the original mode.
                    return QFile::setPermissions(path, flip ? mode | QFile::ReadOther : mode);
                }
                {
                    QFile file(path);
                    if (!file.open(QIODevice::ReadWrite) || file.write("B") != 1)
                        return false;
                }
                return SetModified(path, earlier);
            };
            // Retried until the inode's change time differs from the one recorded by Compare. Any
            // edit a moment later would show the same difference.
            QTRY_VERIFY(changeIt() && ChangeTime(path) != action.identical.changed);
            // Modification time and size match what was recorded, so only the change time reveals
            // the change.
            QCOMPARE(QFileInfo(path).lastModified(), earlier);
            QCOMPARE(QFileInfo(path).size(), action.identical.size);
        } else if (change == "record") {
            // A sha1 different from the record's: the carried evidence no longer matches, and the
            // file is read again.
            action.identical.sha1 = QString(40, '0');
        } else if (change == "nothing") {
            // A default RZLocalMatch carries no evidence, as if no comparison had run.
            action.identical = RZLocalMatch();
        }

        // Counts reads of local files while it is in scope; read.Count(path) gives the chunks read
        // of file.bin.
        rztest::LocalReads read;
        const int id = Queue(action);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("done"));
        QCOMPARE(read.Count(path), reads);
        QCOMPARE(service->requestCount(kStorage), transferred ? 1 : 0);
        // A fetched download is kept beside the changed file as "file (1).bin".
        QCOMPARE(Leftovers(dir, {"file.bin"}), transferred ? QStringList{"file (1).bin"} : QStringList());
    }

    void justChangedIsNotTrusted()
    {
        // A file written a moment before it was compared may change again unseen within the
        // file system's clock tick: nothing is carried to prove it, and the worker reads it.
        const QString path = service.makeFile(QStringLiteral("row%1/file.bin").arg(row), Body());
        const _FileInfo record = Seed("file.bin", Body());
        _ActionInfo action = DownloadRequest(record, dir, false);
        QCOMPARE(RZDownloadTarget::Compare(path, record, {}, &action.identical), RZDownloadTarget::Same::Yes);
        // Compare carried no sha1 for a file just written, so there is nothing the worker could
        // use without reading.
        QVERIFY(action.identical.sha1.isEmpty());
        rztest::LocalReads read;
        const int id = Queue(action);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("done"));
        QCOMPARE(read.Count(path), 1);
    }

    void cancelWhileComparing()
    {
        // A cancel that comes while the local file is read ends the task there.
        const QString folder = QStringLiteral("row%1/").arg(row);
        QVERIFY(!service.makeFile(folder + "same.bin", Body()).isEmpty());
        const _FileInfo record = Seed("same.bin", Body());
        QSignalSpy opens(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        const int id = QueueDownload(record, dir, true);
        // The stop is issued before the attempt runs, so it is already pending when the worker
        // starts reading the local file.
        RZHttpMgr::InitInstance()->StopDownLoadTask(TaskKey(id));
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("failed"));
        QCOMPARE(ReadAll(dir + "/same.bin"), Body());
        QCOMPARE(Leftovers(dir, {"same.bin"}), QStringList());
        QCOMPARE(opens.count(), 0);
        // Ending during the comparison means neither the address nor the storage was asked.
        QCOMPARE(service->requestCount(kAddress), 0);
        QCOMPARE(service->requestCount(kStorage), 0);
    }

    void failedRenameKeepsTheTarget()
    {
        // A folder where the file should go and the user chose to replace: the rename over it
        // fails, the task fails, and the folder with its content stays.
        const QString name = QStringLiteral("taken");
        // Makes "taken" a folder holding keep.txt, so the final rename onto that path meets a
        // directory.
        QVERIFY(!service.makeFile(QStringLiteral("row%1/taken/keep.txt").arg(row), "keep").isEmpty());
        const _FileInfo record = Seed(name, QByteArray(4096, 'r'));
        QSignalSpy opened(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        _ActionInfo action = DownloadRequest(record, dir, true);
        action.replaceExisting = true;
        const int id = Queue(action);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("failed"));
        QCOMPARE(ReadAll(dir + "/taken/keep.txt"), QByteArray("keep"));
        QCOMPARE(Leftovers(dir, {name}), QStringList());
        QCOMPARE(opened.count(), 0);
        // The bytes were fetched before the rename failed, and nothing of them is left.
        QCOMPARE(service->requestCount(kStorage), 1);
    }

    void hostileNamesFailWithoutATransfer_data()
    {
        // Each row is a record name that must not become a local path component, including control
        // characters.
        QTest::addColumn<QString>("name");
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("climbing") << "../escape.txt";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("empty") << "";
        // The length is given so the NUL inside is kept; a literal read up to the NUL would stop
        // at "a".
        QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3);
        QTest::newRow("newline") << "a\nb";
        QTest::newRow("escape") << "a\x1b[31mb";
        QTest::newRow("DEL") << "a\x7f";
    }

    void hostileNamesFailWithoutATransfer()
    {
        QFETCH(QString, name);
        // The service's file has a plain name; only the record's name is hostile, so the record
        // alone decides the local path.
        const std::string fid = service->addFile(uid, "0", "innocent.txt", "payload");
        _FileInfo record;
        record.id = QString::fromStdString(fid);
        record.name = name;
        record.length = "7";
        // Queued before the folder exists; mkpath runs before RunOne takes the task.
        const int id = QueueDownload(record, dir + "/inner", true);
        QVERIFY(QDir().mkpath(dir + "/inner"));
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("failed"));
        QCOMPARE(service->requestCount(kAddress), 0);
        QCOMPARE(service->requestCount(kStorage), 0);
        // Nothing is created next to "inner" or inside it. A climbing name such as "../escape.txt"
        // would otherwise land directly in dir.
        QCOMPARE(Leftovers(dir, {"inner"}), QStringList());
        QCOMPARE(Leftovers(dir + "/inner", {}), QStringList());
    }

    void retryAfterFailure()
    {
        const QByteArray body(50 * 1024, 'y');
        const _FileInfo record = Seed("again.bin", body);
        // One dropped connection at the storage, so the first attempt fails and the second goes
        // through.
        service->setFault(kStorage, Fault::of(Fault::Drop, 1));
        const int id = QueueDownload(record, dir);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("failed"));
        // A failed task is not taken again until its status is set back.
        QCOMPARE(RunOne<QDownLoadThread>(mgr), -1);  // passed over until retried

        _TaskInfo task;
        task.id = id;
        // The queue needs only the id to find the task.
        CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(task, TaskStatus_Waiting);
        // The display model holds its own status per key, so it is set back as well.
        CTaskDispModel::Instance()->UpdateDownloadTaskStatus(TaskKey(id), TaskStatus_Waiting);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);
        QCOMPARE(State(id), QString("done"));
        QCOMPARE(ReadAll(dir + "/again.bin"), body);
    }

    void cancelMidTransfer()
    {
        // Held at the gate after the first bytes; the cancel link removes the task and its row
        // and stops the transfer, which ends at its next progress report.
        QByteArray body(2 * 1024 * 1024, 'c');
        const _FileInfo record = Seed("cancel.bin", body);
        // An older local file that the cancelled download must leave untouched.
        QVERIFY(!service.makeFile(QStringLiteral("row%1/cancel.bin").arg(row), "older").isEmpty());
        service->setFault(kStorage, Fault::after(Fault::Gate, 256 * 1024, 1));
        const int id = QueueDownload(record, dir, true);
        QSignalSpy opened(mgr, &QRZWorkingThreadMgr::SigOpenFile);
        mgr->DueTask();
        QVERIFY(service->waitGateReached(10000));
        QVERIFY(mgr->IsDownLoadRunning());

        // Removes the task from the queue, then its row from the display model, then stops the
        // transfer.
        CRZTaskQueMgr::InitInstance()->EraseDueingTask(id);
        CTaskDispModel::Instance()->EraseDownLoadItem(TaskKey(id));
        mgr->StopDownLoadTask(TaskKey(id));
        // Not running any more as soon as the stop returns, even while the worker is still held at
        // the gate.
        QVERIFY(!mgr->IsDownLoadRunning());
        QVERIFY(mgr->waitForDone(20000));  // the gate stays shut: the stop alone ends it
        service->releaseGate();

        // Erased from the queue rather than failed.
        QCOMPARE(State(id), QString("gone"));
        QCOMPARE(ReadAll(dir + "/cancel.bin"), QByteArray("older"));
        QCOMPARE(Leftovers(dir, {"cancel.bin"}), QStringList());
        QCOMPARE(opened.count(), 0);
    }

    // The address request renews an expired token itself. After a renewal that got a new token
    // it is sent again, a bounded number of times; the download fails with the notice only when
    // the renewal failed or 702 kept coming.
    void expiredTokenAtTheAddress_data()
    {
        // Each row scripts 702s at the address and what the token renewal does, then counts the
        // address and token requests.
        QTest::addColumn<bool>("shared");      // another user's public file
        QTest::addColumn<bool>("expire");      // the stand-in really expires the user's tokens
        QTest::addColumn<int>("expiries");     // 702s scripted at the address; -1: every time
        QTest::addColumn<QString>("renewal");  // what the token request does
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("addressRequests");
        QTest::addColumn<int>("tokenRequests");
        // The bound on address requests sent again after a renewal.
        const int n = QDownLoadThread::kMaxTokenRenewals;
        QTest::newRow("one 702, renewed") << false << false << 1 << "works" << true << 2 << 1;
        QTest::newRow("one 702 at a public file, renewed") << true << false << 1 << "works" << true << 2 << 1;
        // No scripted 702: the tokens really expire, and the address request renews once.
        QTest::newRow("token really expired, renewed") << false << true << 0 << "works" << true << 2 << 1;
        QTest::newRow("two 702s, renewed each time") << false << false << 2 << "works" << true << 3 << 2;
        // A 500 page at the token request: the renewal fails, the address is asked once and the
        // notice is given.
        QTest::newRow("renewal gets no answer") << false << false << 1 << "no answer" << false << 1 << 1;
        QTest::newRow("renewal refused") << false << false << 1 << "refused" << false << 1 << 1;
        QTest::newRow("renewal refused at a public file") << true << false << 1 << "refused" << false << 1 << 1;
        // Each request renews once itself: the last one's renewal is the one past the bound.
        QTest::newRow("702 every time") << false << false << -1 << "works" << false << n + 1 << n + 1;
    }

    void expiredTokenAtTheAddress()
    {
        QFETCH(bool, shared);
        QFETCH(bool, expire);
        QFETCH(int, expiries);
        QFETCH(QString, renewal);
        QFETCH(bool, done);
        QFETCH(int, addressRequests);
        QFETCH(int, tokenRequests);
        // Whatever the renewal leaves, the next case starts signed in.
        const auto signInAgain = qScopeGuard([this] {
            service->clearFaults();
            SignedIn::signIn(service);
        });
        const QByteArray body = Body();
        const _FileInfo record = shared ? SeedPublic("renewed.bin", body) : Seed("renewed.bin", body);
        const char* address = shared ? kPublicAddress : kAddress;
        // -1 scripts 702 for every address request; 0 scripts none.
        if (expiries != 0)
            service->setFault(address, Fault::err(702, expiries));
        if (renewal == "no answer")
            service->setFault(rzdev::endpoint::Token, Fault::of(Fault::HtmlError500));
        else if (renewal == "refused")
            service->setFault(rzdev::endpoint::Token, Fault::err(1001));
        if (expire)
            service->expireTokens(uid);
        mgr->SignInWorks();  // an episode of its own
        QSignalSpy notices(mgr, &QRZWorkingThreadMgr::SigNotice);

        const int id = QueueDownload(record, dir);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), id);

        // On failure nothing is left under the name, and exactly one notice carries the sign-in
        // text.
        QCOMPARE(State(id), done ? QString("done") : QString("failed"));
        QCOMPARE(ReadAll(dir + "/renewed.bin"), done ? body : QByteArray("<missing>"));
        QCOMPARE(Leftovers(dir, {"renewed.bin"}), QStringList());
        QCOMPARE(service->requestCount(address), addressRequests);
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), tokenRequests);
        QCOMPARE(service->requestCount(kStorage), done ? 1 : 0);
        QCOMPARE(notices.count(), done ? 0 : 1);
        if (!done)
            QCOMPARE(notices.at(0).at(0).toString(), QString::fromUtf8(QRZWorkingThreadMgr::kSignInExpiredText));
        QCOMPARE(RunOne<QDownLoadThread>(mgr), -1);  // nothing was put back
    }

    // A cancel that comes while the address request renews the token: nothing is asked again.
    void cancelDuringTheRenewal()
    {
        // A single 702 at the address starts a renewal, and the token request is held by the
        // stall.
        const _FileInfo record = Seed("renewing.bin", Body());
        service->setFault(kAddress, Fault::err(702, 1));
        service->setFault(rzdev::endpoint::Token, Fault::of(Fault::Stall, 1));
        mgr->SignInWorks();
        QSignalSpy notices(mgr, &QRZWorkingThreadMgr::SigNotice);
        const int id = QueueDownload(record, dir);
        mgr->DueTask();
        // The gate reached here is the held token request.
        QVERIFY(service->waitGateReached(10000));

        CRZTaskQueMgr::InitInstance()->EraseDueingTask(id);
        CTaskDispModel::Instance()->EraseDownLoadItem(TaskKey(id));
        mgr->StopDownLoadTask(TaskKey(id));
        service->releaseGate();
        QVERIFY(mgr->waitForDone(30000));

        QCOMPARE(State(id), QString("gone"));
        // One address request and one held token request; after the cancel no request is sent
        // again.
        QCOMPARE(service->requestCount(kAddress), 1);
        QCOMPARE(service->requestCount(kStorage), 0);
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), 1);
        QCOMPARE(notices.count(), 0);
        QCOMPARE(Leftovers(dir, {}), QStringList());
    }

    // 702 at every address request, the renewals working: each download sends its request a
    // bounded number of times, then fails with its retry link; the user hears once for all.
    void expiredSignInIsToldOnce()
    {
        // Three downloads in one expiry episode.
        constexpr int kDownloads = 3;
        // Sends per download: with a bound of 2, each download asks the address 3 times and renews
        // 3 times.
        const int attempts = QDownLoadThread::kMaxTokenRenewals + 1;
        mgr->SignInWorks();  // an episode of its own
        // No count: 702 answers every address request.
        service->setFault(kAddress, Fault::err(702));
        QSignalSpy notices(mgr, &QRZWorkingThreadMgr::SigNotice);
        std::vector<int> ids;
        for (int i = 0; i < kDownloads; ++i)
            ids.push_back(QueueDownload(Seed(QStringLiteral("expired%1.bin").arg(i), "e"), dir));
        int runs = 0;
        // Capped at 12 runs in case failed tasks were taken again; the loop ends when RunOne finds
        // nothing.
        while (runs < 4 * kDownloads && RunOne<QDownLoadThread>(mgr) >= 0)
            ++runs;
        // Each download ran exactly once.
        QCOMPARE(runs, kDownloads);
        for (int id : ids)
            QCOMPARE(State(id), QString("failed"));
        QCOMPARE(service->requestCount(kAddress), kDownloads * attempts);
        QCOMPARE(service->requestCount(rzdev::endpoint::Token), kDownloads * attempts);
        // One notice for all three failures.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QString::fromUtf8(QRZWorkingThreadMgr::kSignInExpiredText));

        // A download that goes through ends the episode: the next expiry is told again.
        service->clearFaults();
        const int fine = QueueDownload(Seed("fine.bin", "f"), dir);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), fine);
        QCOMPARE(State(fine), QString("done"));
        // A success gives no notice.
        QCOMPARE(notices.count(), 1);
        service->setFault(kAddress, Fault::err(702));
        const int late = QueueDownload(Seed("late.bin", "l"), dir);
        QCOMPARE(RunOne<QDownLoadThread>(mgr), late);
        QCOMPARE(State(late), QString("failed"));
        // The episode ended with "fine", so this failure is told again.
        QCOMPARE(notices.count(), 2);
    }

private:
    // The service's copy gets the row number appended, "file.bin" in row 3 becoming "file.bin3",
    // so rows never share a service file. The record keeps the plain name that decides the local
    // target, and carries the hex sha1 of the bytes.
    _FileInfo Seed(const QString& name, const QByteArray& bytes)
    {
        _FileInfo record;
        record.id = QString::fromStdString(service->addFile(uid, "0", name.toStdString() + std::to_string(row),
                                                            bytes.toStdString()));
        record.name = name;
        record.pid = "0";
        record.length = QString::number(bytes.size());
        record.sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        return record;
    }

    // Another user's public file, reached through its owner's uid.
    _FileInfo SeedPublic(const QString& name, const QByteArray& bytes)
    {
        // The row number makes the owner's account and the category unique to each row.
        const std::string tag = std::to_string(row);
        const std::string owner = service->addAccount("owner" + tag + "@rezmo.test", "pw");
        const std::string category = service->addHotCategory("0", "docs" + tag);
        _FileInfo record;
        record.id = QString::fromStdString(service->addHotFile(category, owner, name.toStdString(), bytes.toStdString()));
        record.vuid = QString::fromStdString(owner);
        record.name = name;
        record.length = QString::number(bytes.size());
        record.sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        return record;
    }

    // 200 KiB of 'b' followed by "end", 204803 bytes, longer than the 64 KiB gate.
    static QByteArray Body() { return QByteArray(200 * 1024, 'b') + "end"; }

    TestService service;
    std::string uid;
    QRZWorkingThreadMgr* mgr = nullptr;
    QString dir;
    // Counts cases and data rows over the whole run and names each row's folder.
    int row = 0;
};

RZ_TEST_MAIN(TestDownloadWorker)
#include "test_downloadworker.moc"
