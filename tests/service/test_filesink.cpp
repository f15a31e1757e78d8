// The temporary file of a download: made exclusively, so nothing already at its path (a file
// or a link someone planted) is truncated or followed, under a name nobody can predict.
#include "RZFileSink.h"
#include "rztest.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {
// A failed open gives a marker, not empty bytes, so a missing file never compares equal to
// expected content.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}  // namespace

class TestFileSink : public QObject {
    Q_OBJECT

private slots:
    void takenPathLeftAlone_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("file") << "file";
        QTest::newRow("link to a file outside") << "link";
        QTest::newRow("dangling link") << "dangling";
    }

    void takenPathLeftAlone()
    {
        QFETCH(QString, planted);
        QTemporaryDir outside, folder;
        const QString victim = outside.filePath("victim.txt");
        RZFileSink sink(folder.path());
        // The name the sink picks before writing. Planting an entry there forces the sink to pick
        // another name when it creates its file.
        const QString first = sink.Path();
        if (planted == "file")
            QVERIFY(writeFile(first, "kept"));
        if (planted == "link") {
            QVERIFY(writeFile(victim, "kept"));
            QVERIFY(QFile::link(victim, first));
        }
        if (planted == "dangling")
            QVERIFY(QFile::link(victim, first));

        // Ten bytes, all of "downloaded".
        QVERIFY(sink.Write("downloaded", 10));
        sink.Close();
        QVERIFY(sink.Created());
        // The sink moved to a new name in the same folder and did not reuse the planted path.
        QVERIFY(sink.Path() != first);
        QCOMPARE(QFileInfo(sink.Path()).absolutePath(), QFileInfo(first).absolutePath());
        QCOMPARE(contentOf(sink.Path()), QByteArray("downloaded"));
        if (planted == "file")
            QCOMPARE(contentOf(first), QByteArray("kept"));
        if (planted == "link")
            QCOMPARE(contentOf(victim), QByteArray("kept"));
        if (planted == "dangling")
            QVERIFY(!QFileInfo::exists(victim));
        // Discard removes only the sink's own file.
        sink.Discard();
        QVERIFY(!QFileInfo::exists(sink.Path()));
        QCOMPARE(QFileInfo(first).isSymLink(), planted != "file");  // the planted entry stays
    }

    void namesUnpredictable()
    {
        QTemporaryDir folder;
        QSet<QString> names;
        // Ten digits followed by .tmp.
        const QRegularExpression shape("^[0-9]{10}\\.tmp$");
        for (int i = 0; i < 20; ++i) {
            RZFileSink sink(folder.path());
            const QString name = QFileInfo(sink.Path()).fileName();
            QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));
            names.insert(name);
        }
        // Twenty sinks give twenty different names.
        QCOMPARE(names.size(), 20);
        // Making a sink and reading its path creates nothing on disk.
        QVERIFY(QDir(folder.path()).isEmpty());  // no chunk, no file
    }
};

RZ_TEST_MAIN(TestFileSink)
#include "test_filesink.moc"
