/*
 * Tests the client's small helpers for text display, tooltip line breaking, e-mail checking,
 * weighted length, a reversible printable scramble, random digit strings, numbered file names, and
 * creating private folders and files. Each tabular case has a `_data` slot that adds named rows
 * and a matching slot that fetches one row per run and compares a helper's result with it. The
 * file-system cases build their own temporary trees with known modes and then read back the octal
 * mode strings from `rztest::Mode` and inode numbers. That lets them tell which levels a helper
 * created, tightened or left alone.
 */
#include "RZHelpers.h"
#include "rztest.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "FileMode.h"

namespace {
using rztest::Mode;

// Returns the inode number of `path`, or 0 when `stat` fails, so that a file replaced by rename
// shows up as a different number.
ino_t Inode(const QString& path)
{
    // Zero-initialised so no stale field is read when `stat` fails.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Writes `bytes` to a new or truncated file and then sets its mode; this is false if the open, the
// full-length write or the mode change fails, and later steps are skipped once one fails.
bool MakeWith(const QString& path, const QByteArray& bytes, QFile::Permissions mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(mode);
}

// The 0755 mode the folder cases start from, so any level that ends up at 700 was changed by the
// helper.
constexpr QFile::Permissions kWideFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther;
// The 0644 mode of a pre-existing file, readable by everyone.
constexpr QFile::Permissions kWideFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
}  // namespace

// Qt Test runs each private slot in declaration order and feeds a test slot from the `_data` slot
// of the same name with `_data` appended.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void dispText_data();
    void dispText();
    void tipsString_data();
    void tipsString();
    void isEmail_data();
    void isEmail();
    void strChinese_data();
    void strChinese();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleDecodesShortTexts();
    void randStr_data();
    void randStr();
    void randStrUsesEveryDigit();
    void newNameOfFile();
    void appStorePathIsCreated();
    void privateFolder_data();
    void privateFolder();
    void privateFileThroughQSettings_data();
    void privateFileThroughQSettings();
};

void TestHelpers::dispText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    // Text no longer than `n` comes back whole, with no ellipsis.
    QTest::newRow("exactly n") << "abcdefghij" << 10 << "abcdefghij";
    QTest::newRow("longer than n") << "abcdefghij" << 4 << "abcd...";
    // Trimming 10 characters to 9 keeps 9 and adds "...", so the result is longer than the input.
    QTest::newRow("one over") << "abcdefghij" << 9 << "abcdefghi...";
    // Any `n` of 0 or below turns truncation off.
    QTest::newRow("n zero") << "abcdefghij" << 0 << "abcdefghij";
    QTest::newRow("n negative") << "abcdefghij" << -3 << "abcdefghij";
    QTest::newRow("empty") << "" << 5 << "";
    // Length is counted in UTF-16 units, so four ideographs fill `n` = 4.
    QTest::newRow("CJK counts one each") << QString::fromUtf8("我的网盘文件") << 4
                                         << QString::fromUtf8("我的网盘...");
}

void TestHelpers::dispText()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(MyDispText(text, n), expected);
}

void TestHelpers::tipsString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString x51(51, 'x');
    QTest::newRow("50 characters stay") << QString(50, 'a') << QString(50, 'a');
    QTest::newRow("short text keeps blanks") << "a b c" << "a b c";
    // With no line break of its own, a break follows index 50: 51 'a's, then a line break, then
    // the other 9.
    QTest::newRow("60 characters break after index 50")
        << QString(60, 'a') << QString(51, 'a') + "\n" + QString(9, 'a');
    QTest::newRow("line break at 20 suppresses the break at 50")
        << QString(20, 'a') + "\n" + QString(39, 'b') << QString(20, 'a') + "\n" + QString(39, 'b');
    // The text's own break at index 10 leaves only 40 characters to index 50, and that gap gets no
    // inserted break; at index 9 (next row) the gap is 41 and a break follows index 50.
    QTest::newRow("line break at 10: 40 is too close")
        << QString(10, 'a') + "\n" + QString(49, 'b') << QString(10, 'a') + "\n" + QString(49, 'b');
    QTest::newRow("line break at 9: 41 breaks")
        << QString(9, 'a') + "\n" + QString(50, 'b')
        << QString(9, 'a') + "\n" + QString(41, 'b') + "\n" + QString(9, 'b');
    // After a break at 20, the next inserted break follows index 100 (20 + 1 + 80), so inserted
    // breaks stay on multiples of 50 counted in the original text.
    QTest::newRow("line break at 20, next break at 100")
        << QString(20, 'a') + "\n" + QString(99, 'b')
        << QString(20, 'a') + "\n" + QString(80, 'b') + "\n" + QString(19, 'b');
    // The first 51 characters "a b" plus 48 'x' lose their blank and become the 50-character first
    // line; " y z" after the break keeps both blanks.
    QTest::newRow("blanks before the break go, blanks after it stay")
        << "a b" + QString(48, 'x') + " y z" + QString(5, 'q')
        << "ab" + QString(48, 'x') + "\n" + " y z" + QString(5, 'q');
    // 300 characters get breaks after indices 50, 100, 150, 200 and 250: 51 + 4 × 50 characters,
    // then the last 49 on their own line.
    QTest::newRow("breaks stop after index 250")
        << QString(300, 'a')
        << QString(51, 'a') + "\n" + QString(50, 'a') + "\n" + QString(50, 'a') + "\n" +
               QString(50, 'a') + "\n" + QString(50, 'a') + "\n" + QString(49, 'a');
    // 101 characters: the second break follows index 100, the last character, so the result ends
    // in a line break.
    QTest::newRow("break right after the last character")
        << x51 + QString(50, 'y') << x51 + "\n" + QString(50, 'y') + "\n";
}

void TestHelpers::tipsString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MyTipsString(text), expected);
}

void TestHelpers::isEmail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("groups with hyphens") << "ab-c.de@ex-a.com" << true;
    QTest::newRow("digits and underscore") << "user_01@mail.example.org" << true;
    QTest::newRow("CJK word characters") << QString::fromUtf8("用户@例子.中国") << true;
    // At least two dot-separated groups must follow the at sign.
    QTest::newRow("single group after the at sign") << "user@localhost" << false;
    QTest::newRow("blank inside") << "a b@ex.com" << false;
    QTest::newRow("trailing blank") << "ab@ex.com " << false;
    // The match covers the whole text, so even a trailing line break fails it.
    QTest::newRow("trailing line break") << "ab@ex.com\n" << false;
    QTest::newRow("two at signs") << "a@b@ex.com" << false;
    QTest::newRow("empty group") << "a..b@ex.com" << false;
    QTest::newRow("plus sign") << "a+b@ex.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestHelpers::isEmail()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsEmail(text), valid);
}

void TestHelpers::strChinese_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("weighted");

    // Characters from U+4E00 to U+9FA5 count two each and all others one: 3 × 2 + 2 = 8.
    QTest::newRow("three ideographs, two letters") << QString::fromUtf8("中文字ab") << 8;
    QTest::newRow("latin only") << "hello" << 5;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("first of the range") << QString(QChar(0x4e00)) << 2;
    QTest::newRow("last of the range") << QString(QChar(0x9fa5)) << 2;
    QTest::newRow("just past the range") << QString(QChar(0x9fa6)) << 1;
    // Full-width punctuation lies outside that range and counts one per character.
    QTest::newRow("full-width punctuation") << QString::fromUtf8("，。") << 2;
}

void TestHelpers::strChinese()
{
    QFETCH(QString, text);
    QFETCH(int, weighted);
    QCOMPARE(GetStrChinese(text).size(), weighted);
}

void TestHelpers::scrambleRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("password") << QByteArray("p@ss w0rd!");
    QTest::newRow("every byte value") << all;
    QTest::newRow("high bytes") << QByteArray("\x80\xff\xfe\x81", 4);
    QTest::newRow("UTF-8 text") << QString::fromUtf8("密码ü").toUtf8();
    QTest::newRow("long run of one byte") << QByteArray(100, '\xa5');
}

void TestHelpers::scrambleRoundTrip()
{
    QFETCH(QByteArray, bytes);
    const std::string encoded = StrEncode(bytes.toStdString());
    // Each input byte becomes exactly two output characters.
    QCOMPARE(encoded.size(), size_t(bytes.size()) * 2);
    // Every character must lie strictly between the blank and DEL, so the scramble never contains
    // blanks or control bytes.
    for (char c : encoded)
        QVERIFY2(c > ' ' && c < 0x7f, "the scramble is printable ASCII");
    QCOMPARE(QByteArray::fromStdString(StrDecode(encoded)), bytes);
    if (bytes.size() > 1)
        QVERIFY2(QByteArray::fromStdString(encoded) != bytes, "the scramble changes the text");
}

void TestHelpers::scrambleDecodesShortTexts()
{
    QCOMPARE(StrDecode(""), std::string());
    // An input shorter than one two-character pair decodes to nothing.
    QCOMPARE(StrDecode("A"), std::string());
    const std::string two = StrEncode("ab");
    QCOMPARE(StrDecode(two + "Q"), std::string("ab"));  // the trailing single character is ignored

    // The same byte reads differently at different positions.
    const std::string same = StrEncode(std::string(4, 'z'));
    // Four equal bytes must not give two equal leading pairs, so the encoding depends on position
    // and not only on the byte value.
    QVERIFY(same.substr(0, 2) != same.substr(2, 2));
}

void TestHelpers::randStr_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("one") << 1;
    QTest::newRow("ten") << 10;
    QTest::newRow("odd and long") << 33;
}

void TestHelpers::randStr()
{
    QFETCH(int, n);
    const QString digits = MakeRandStr(n);
    // A negative count gives an empty string, as zero does.
    QCOMPARE(digits.size(), qMax(n, 0));
    for (QChar c : digits)
        QVERIFY(c >= '0' && c <= '9');
}

void TestHelpers::randStrUsesEveryDigit()
{
    const QString many = MakeRandStr(2000);
    for (char d = '0'; d <= '9'; ++d)
        QVERIFY2(many.contains(QLatin1Char(d)), "every digit appears in 2000 draws");
    // Two 20-digit draws are expected to differ; an equal pair would point to a fixed or reused
    // seed.
    QVERIFY(MakeRandStr(20) != MakeRandStr(20));
}

void TestHelpers::newNameOfFile()
{
    QCOMPARE(GetNewNameOfFile("新建文件夹", 2), QString::fromUtf8("新建文件夹(2)"));
    // A name that already ends in a number in parentheses gets a second suffix rather than having
    // the first one replaced.
    QCOMPARE(GetNewNameOfFile("a(1)", 10), QString("a(1)(10)"));
}

void TestHelpers::appStorePathIsCreated()
{
    const QString path = GetAppStorePath();
    QVERIFY(path.endsWith("/RezmoDesk"));
    QVERIFY(QDir(path).exists());
    // Every missing level comes back, not only the last one.
    const QString parent = QFileInfo(path).absolutePath();
    // Removing the parent leaves two missing levels, so the next call has to rebuild both of them.
    QVERIFY(QDir(parent).removeRecursively());
    QVERIFY(!QDir(parent).exists());
    // The rebuilt path must be the same string as before.
    QCOMPARE(GetAppStorePath(), path);
    QVERIFY(QDir(path).exists());
    // The levels it made are private; the one above them that was there is left alone.
    QCOMPARE(Mode(path), QString("700"));
    QCOMPARE(Mode(parent), QString("700"));
}

void TestHelpers::privateFolder_data()
{
    QTest::addColumn<QStringList>("existing");  // made 0755 before, below the 0755 root
    QTest::addColumn<QStringList>("modes");     // of root, a, a/b, a/b/c afterwards
    // Each level the helper creates gets 700; the root, which existed already at 0755, keeps that
    // mode.
    QTest::newRow("every level missing") << QStringList() << QStringList{"755", "700", "700", "700"};
    // Existing parents keep 755, and only the missing last level is created as 700.
    QTest::newRow("parents there") << QStringList{"a", "a/b"} << QStringList{"755", "755", "755", "700"};
    // The client's own folder, made wider by hand or an earlier version, is tightened.
    QTest::newRow("all there") << QStringList{"a", "a/b", "a/b/c"} << QStringList{"755", "755", "755", "700"};
}

void TestHelpers::privateFolder()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, modes);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The root is widened first so that its later 755 shows it was not touched, whatever mode the
    // temporary directory started with.
    QVERIFY(QFile::setPermissions(root.path(), kWideFolder));
    for (const QString& level : existing) {
        QVERIFY(QDir(root.path()).mkdir(level));
        QVERIFY(QFile::setPermissions(root.filePath(level), kWideFolder));
    }
    // The target is always the third level, `a/b/c`, whichever levels existed before.
    QVERIFY(MakePrivateFolder(root.filePath("a/b/c")));
    QStringList seen;
    for (const QString& level : {QString(), QString("a"), QString("a/b"), QString("a/b/c")})
        seen << Mode(level.isEmpty() ? root.path() : root.filePath(level));
    QCOMPARE(seen, modes);
    // A file in the way is no folder.
    QVERIFY(MakeWith(root.filePath("file"), "x", kWideFile));
    // A regular file where a folder level should be makes the helper fail instead of replacing the
    // file.
    QVERIFY(!MakePrivateFolder(root.filePath("file/d")));
}

void TestHelpers::privateFileThroughQSettings_data()
{
    // In the row with a file already there, that file's own key must survive the `QSettings`
    // write.
    QTest::addColumn<bool>("before");  // a file there already, 0644, with a key of its own
    QTest::newRow("new file") << false;
    QTest::newRow("file there 0644") << true;
}

// QSettings saves through a new file renamed over the old one, which takes the old one's mode:
// a file made private before the write stays private, and nothing ever held the values at 0644.
void TestHelpers::privateFileThroughQSettings()
{
    QFETCH(bool, before);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("AutoAccount.Ini");
    if (before)
        QVERIFY(MakeWith(path, "[General]\nKept=1\n", kWideFile));
    // `PrivateFile` returns the path it was given, and for a new file it creates one at 600 before
    // anything is written.
    QCOMPARE(PrivateFile(path), path);
    QCOMPARE(Mode(path), QString("600"));
    // The inode taken now is compared after the sync to show the file was replaced rather than
    // rewritten.
    const ino_t prepared = Inode(path);
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue("UserName", "someone@rezmo.test");
        file.sync();
        // The sync must report no error, or the mode and inode checks below would not be about a
        // completed save.
        QCOMPARE(file.status(), QSettings::NoError);
    }
    QVERIFY(Inode(path) != prepared);  // written anew and renamed, not in place
    QCOMPARE(Mode(path), QString("600"));
    QSettings reread(path, QSettings::IniFormat);
    QCOMPARE(reread.value("UserName").toString(), QString("someone@rezmo.test"));
    // The old key stays exactly when the file existed before, so the rename keeps prior content
    // and not only the mode.
    QCOMPARE(reread.contains("Kept"), before);
    // Once more with the file as it is now: nothing changes its mode or its keys.
    QCOMPARE(PrivateFile(path), path);
    QCOMPARE(Mode(path), QString("600"));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("UserName").toString(), QString("someone@rezmo.test"));
}

RZ_TEST_MAIN(TestHelpers)
#include "test_helpers.moc"
