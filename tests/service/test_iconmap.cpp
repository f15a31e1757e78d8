/*
 * Tests RZXmlReader's mapping from file names to icon files, its fallback to page_white.png, the
 * map shipped with the build, and FindMap's choice between the program folder and a data folder.
 * Before each test, init writes a GBK-encoded fixture and rebuilds the reader from it: openXml
 * loads the file, readXmlIconInfo fills iconMap, and GetIconFile looks names up there. The fixture
 * places keys and dicts so that only a dict following its top-level key, with both an extension
 * and an icon, counts.
 */
#include "RZXmlReader.h"
#include "rztest.h"

#include <QTemporaryDir>
#include <QTextCodec>

namespace {


// Keys and dicts in an order that shows which dicts count: one before its key, one for an
// extension never listed, one too short, a key listed twice, a key nested too deep.
const char kFixture[] = R"(<?xml version="1.0" encoding="GBK"?>
<!-- 测试用的图标表 -->
<map>
  <dict><e>txt</e><i>page_white_text</i></dict>
  <key>doc</key>
  <key>txt</key>
  <key>readme</key>
  <key>zip</key>
  <key>文档</key>
  <dict><e>doc</e><i>page_white_word</i></dict>
  <dict><e>pdf</e><i>page_white_acrobat</i></dict>
  <dict><e>readme</e><i>page_white_text</i></dict>
  <dict><e>文档</e><i>page_white_word</i></dict>
  <dict><e>zip</e></dict>
  <key>doc</key>
  <nested><key>exe</key></nested>
  <dict><e>exe</e><i>page_white_gear</i></dict>
</map>
)";

// The text is encoded as GBK to match the encoding the fixture declares, so the non-ASCII key only
// reads back if the reader honours that declaration.
void writeGbk(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QTextCodec::codecForName("GBK")->fromUnicode(text));
}

// Every icon the program has compiled in; shippedMap requires the shipped map to use each of them
// and no others.
const QStringList kShippedIcons = {
    "pages", "page_white_acrobat", "page_white_actionscript", "page_white_c", "page_white_code",
    "page_white_compressed", "page_white_cplusplus", "page_white_csharp", "page_white_cup",
    "page_white_dvd", "page_white_excel", "page_white_film", "page_white_flash", "page_white_gear",
    "page_white_h", "page_white_js", "page_white_paint", "page_white_php", "page_white_picture",
    "page_white_powerpoint", "page_white_ruby", "page_white_sound", "page_white_text",
    "page_white_tux", "page_white_vector", "page_white_visualstudio", "page_white_word"};

}  // namespace

class TestIconMap : public QObject {
    Q_OBJECT
private slots:
    void init();
    void lookup_data();
    void lookup();
    void unreadableFilesGiveTheDefault_data();
    void unreadableFilesGiveTheDefault();
    void shippedMap();
    void findsTheMap_data();
    void findsTheMap();

private:
    // Holds FileExt.xml, which init rewrites before each test.
    QTemporaryDir dir;
    RZXmlReader reader;
};

void TestIconMap::init()
{
    // A new reader, so entries from the previous test cannot remain.
    reader = RZXmlReader();
    const QString path = dir.filePath("FileExt.xml");
    writeGbk(path, QString::fromUtf8(kFixture));
    QVERIFY(reader.openXml(path));
    reader.readXmlIconInfo();
}

void TestIconMap::lookup_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("icon");

    // Extensions are matched case-insensitively on the text after the last dot; a name with no dot
    // is looked up whole, so "README" finds the readme key.
    QTest::newRow("upper-case extension") << "Report.DOC" << "page_white_word.png";
    QTest::newRow("last dot counts") << "old.report.doc" << "page_white_word.png";
    QTest::newRow("name without a dot is taken whole") << "README" << "page_white_text.png";
    QTest::newRow("bare extension as name") << "doc" << "page_white_word.png";
    QTest::newRow("GBK key") << QString::fromUtf8("报告.文档") << "page_white_word.png";
    // Every row from here on falls back: the zip dict has no icon, the txt dict comes before its
    // key, pdf is never keyed, the exe key is nested, and "name." has an empty extension.
    QTest::newRow("key never given an icon") << "a.zip" << "page_white.png";
    QTest::newRow("dict before its key") << "notes.txt" << "page_white.png";
    QTest::newRow("dict for an unlisted extension") << "x.pdf" << "page_white.png";
    QTest::newRow("key nested too deep") << "setup.exe" << "page_white.png";
    QTest::newRow("trailing dot") << "name." << "page_white.png";
}

void TestIconMap::lookup()
{
    QFETCH(QString, fileName);
    QFETCH(QString, icon);
    QCOMPARE(reader.GetIconFile(fileName), icon);
}

void TestIconMap::unreadableFilesGiveTheDefault_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("malformed file") << QByteArray("<map><key>doc</key><dict><e>doc</e><i>page_white_word");
}

void TestIconMap::unreadableFilesGiveTheDefault()
{
    QFETCH(QByteArray, content);
    const QString path = dir.filePath("other.xml");
    // Clears any file left by the previous row, so the empty row really has no file.
    QFile::remove(path);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    RZXmlReader fresh;
    // openXml fails for both rows; readXmlIconInfo is still called to show that it leaves the map
    // empty afterwards.
    QVERIFY(!fresh.openXml(path));
    fresh.readXmlIconInfo();
    QVERIFY(fresh.iconMap.empty());
    QCOMPARE(fresh.GetIconFile("Report.doc"), QString("page_white.png"));
}

// The map the build puts beside the program: it parses, knows doc, and names only icons that
// are compiled in.
void TestIconMap::shippedMap()
{
    // The build folder comes from the REZMO_BIN_DIR environment variable; the path is printed if
    // the open fails.
    const QString path = qEnvironmentVariable("REZMO_BIN_DIR") + "/iconXml/FileExt.xml";
    RZXmlReader shipped;
    QVERIFY2(shipped.openXml(path), qPrintable(path));
    shipped.readXmlIconInfo();
    QCOMPARE(shipped.GetIconFile("Report.doc"), QString("page_white_word.png"));
    QCOMPARE(shipped.GetIconFile("photo.JPG"), QString("page_white_picture.png"));

    QSet<QString> used;
    for (const auto& [ext, icon] : shipped.iconMap) {
        QVERIFY2(kShippedIcons.contains(icon), qPrintable(ext + " -> " + icon));
        used.insert(icon);
    }
    // Every map icon being in the list and the counts matching means each listed icon is used at
    // least once.
    QCOMPARE(used.size(), kShippedIcons.size());
}

// The program's own folder first (the build folder's layout), then the data folder the install's
// way leads to; a folder by the map's name, or nothing, is not taken.
void TestIconMap::findsTheMap_data()
{
    QTest::addColumn<QStringList>("files");  // below the tree; ending in "/": a folder
    QTest::addColumn<QString>("binToData");
    QTest::addColumn<QString>("found");      // below the tree; empty: none
    // binToData is the way from the program folder to the data folder; e.g. "../share" from
    // usr/bin leads to usr/share, where the map is looked for under rezmo/iconXml.
    const QString beside = "usr/bin/iconXml/FileExt.xml";
    const QString data = "usr/share/rezmo/iconXml/FileExt.xml";
    QTest::newRow("beside the program, before the data folder") << QStringList{beside, data} << "../share" << beside;
    QTest::newRow("in the data folder") << QStringList{data} << "../share" << data;
    QTest::newRow("a data folder elsewhere")
        << QStringList{data, "opt/data/rezmo/iconXml/FileExt.xml"} << "../../opt/data"
        << "opt/data/rezmo/iconXml/FileExt.xml";
    // An empty binToData makes the program folder the data folder, so the map is looked for under
    // usr/bin/rezmo/iconXml.
    QTest::newRow("program and data in one folder") << QStringList{"usr/bin/rezmo/iconXml/FileExt.xml"} << ""
                                                    << "usr/bin/rezmo/iconXml/FileExt.xml";
    QTest::newRow("a folder by the map's name beside") << QStringList{beside + "/", data} << "../share" << data;
    QTest::newRow("neither") << QStringList{"usr/share/rezmo/iconXml/"} << "../share" << "";
}

void TestIconMap::findsTheMap()
{
    QFETCH(QStringList, files);
    QFETCH(QString, binToData);
    QFETCH(QString, found);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    // usr/bin is always the program folder, even when nothing is placed beside it.
    QVERIFY(QDir().mkpath(tree.filePath("usr/bin")));
    for (const QString& file : files) {
        // Entries ending in "/" become empty folders, so a folder can take the map's name without
        // being a file.
        if (file.endsWith('/')) {
            QVERIFY(QDir().mkpath(tree.filePath(file)));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(tree.filePath(file)).path()));
        writeGbk(tree.filePath(file), QString::fromUtf8(kFixture));
    }
    // FindMap returns the absolute path of the file it takes, or a null QString when it takes
    // none.
    QCOMPARE(RZXmlReader::FindMap(tree.filePath("usr/bin"), binToData), found.isEmpty() ? QString() : tree.filePath(found));
}

RZ_TEST_MAIN(TestIconMap)
#include "test_iconmap.moc"
