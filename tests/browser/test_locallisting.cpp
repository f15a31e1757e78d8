// The listing an upload walk takes of one local folder: what it leaves out, its order and the
// sizes it reports.
#include "RZLocalListing.h"
#include "rztest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "d:NAME" a folder, "f:NAME:BYTES" a file, "u:NAME" a file nobody may read,
// "l:NAME:TARGET" a symbolic link, "p:NAME" a named pipe.
bool MakeEntries(const QString& dir, const QStringList& lines)
{
    for (const QString& line : lines) {
        const QStringList part = line.split(':');
        // Names cannot hold a colon, since the line is split on every colon; a missing field reads
        // as QStringList::value's default.
        const QString path = dir + '/' + part.value(1);
        // chmod and mkfifo take the name in the file system's local encoding, so the path goes
        // through QFile::encodeName, which matters for rows such as "照片" and "über.txt".
        const QByteArray native = QFile::encodeName(path);
        bool made = false;
        switch (part[0].at(0).toLatin1()) {
        case 'd':
            made = QDir().mkpath(path);
            break;
        case 'f':
        case 'u': {
            QFile file(path);
            // QIODevice::write returns -1 on failure and 0 for an empty write, so ">= 0" still
            // counts "f:9.txt:0" as made.
            made = file.open(QIODevice::WriteOnly) && file.write(QByteArray(part.value(2).toInt(), 'x')) >= 0;
            file.close();
            // The permissions are stripped only after the file is written and closed, because with
            // mode 0 it could no longer be opened for writing.
            if (part[0] == "u")
                made = made && ::chmod(native.constData(), 0) == 0;
            break;
        }
        case 'l':
            // Makes a symbolic link at path whose target is the third field, so
            // "l:dangling:nothing" names a target that does not exist.
            made = QFile::link(part.value(2), path);
            break;
        case 'p':
            made = ::mkfifo(native.constData(), 0600) == 0;
            break;
        }
        // The first entry that fails ends the loop with false, so a row never runs against a
        // half-built folder.
        if (!made)
            return false;
    }
    return true;
}

// Folders render as "name/" and files as "name size", keeping the order ListLocalFolder returned,
// so a whole listing compares as one string list.
QStringList Lines(const std::vector<RZLocalEntry>& entries)
{
    QStringList lines;
    for (const RZLocalEntry& entry : entries)
        lines << (entry.isDir ? entry.name + '/' : QString("%1 %2").arg(entry.name).arg(entry.size));
    return lines;
}

}  // namespace

class LocalListingTest : public QObject {
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("needsNonRoot");
        // Folders come before files, and each group sorts by UTF-16 code unit: uppercase before
        // lowercase and digits before both, so "Z10" precedes "Z9" because '1' < '9', and "10.txt"
        // precedes "9.txt".
        QTest::newRow("folders first, each group by code unit")
            << QStringList{"d:b", "d:A", "d:Z9", "d:Z10", "f:a.txt:1", "f:B.txt:22", "f:9.txt:0", "f:10.txt:4096"}
            << QStringList{"A/", "Z10/", "Z9/", "b/", "10.txt 4096", "9.txt 0", "B.txt 22", "a.txt 1"} << false;
        // Only "real/" and "kept.txt" remain: every link is dropped, whether it points to a file,
        // a folder or nowhere, along with dot-names and the pipe.
        QTest::newRow("hidden, links and pipes left out")
            << QStringList{"f:kept.txt:3", "f:.hidden:1", "d:.hdir", "d:real", "l:tofile:kept.txt", "l:todir:real",
                           "l:dangling:nothing", "l:.hiddenlink:kept.txt", "p:pipe"}
            << QStringList{"real/", "kept.txt 3"} << false;
        // "a b.txt" sorts before "über.txt" because 'a' (0x61) is below 'ü' (0xFC).
        QTest::newRow("names beyond ASCII") << QStringList{"d:照片", "f:über.txt:5", "f:a b.txt:2"}
                                            << QStringList{"照片/", "a b.txt 2", "über.txt 5"} << false;
        QTest::newRow("unreadable file left out") << QStringList{"u:secret.txt:7", "f:open.txt:1"}
                                                  << QStringList{"open.txt 1"} << true;
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << false;
    }

    void listing()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, listed);
        QFETCH(bool, needsNonRoot);
        // Root bypasses permission bits, so a mode-0 file would still be listed and the expected
        // row would not hold.
        if (needsNonRoot && ::geteuid() == 0)
            QSKIP("every file is readable to root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(MakeEntries(dir.path(), entries));
        QCOMPARE(Lines(ListLocalFolder(dir.path())), listed);
        // A trailing "/" names the same folder.
        QCOMPARE(Lines(ListLocalFolder(dir.path() + '/')), listed);
    }

    void unreadableFoldersListNothing()
    {
        QTemporaryDir dir;
        // "f:sub/x.txt:1" puts its file inside sub, so "d:sub" must come earlier in the list.
        QVERIFY(MakeEntries(dir.path(), {"f:file.txt:3", "d:sub", "f:sub/x.txt:1", "l:link:sub"}));
        // A missing path, a plain file and an empty path each yield an empty listing rather than
        // an error.
        QVERIFY(ListLocalFolder(dir.path() + "/missing").empty());
        QVERIFY(ListLocalFolder(dir.path() + "/file.txt").empty());
        QVERIFY(ListLocalFolder(QString()).empty());
        // A link picked as the folder itself is followed: the user chose it.
        QCOMPARE(Lines(ListLocalFolder(dir.path() + "/link")), QStringList{"x.txt 1"});
    }
};

RZ_TEST_MAIN(LocalListingTest)
#include "test_locallisting.moc"
