// How server names are shown: controls written out, long names shortened, records untouched.
#include "RZFileTexts.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
const QString kEllipsis = QStringLiteral("…");
}  // namespace

class DisplayNamesTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAreWrittenOut_data()
    {
        // Each row pairs a server name with the exact text DisplayName must return. Bidi
        // embeddings, overrides, isolates and marks, C0 and C1 controls, DEL and the line and
        // paragraph separators come out as a backslash, "u" and four upper-case hex digits.
        // Letters in any script, an emoji made of a surrogate pair, and markup pass through
        // unchanged.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "报告.txt" << "报告.txt";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Egnp.exe") << "\\u202Egnp.exe";
        QTest::newRow("embeddings and pop") << QString::fromUtf8("a\u202Ab\u202Bc\u202Cd\u202De") << "a\\u202Ab\\u202Bc\\u202Cd\\u202De";
        QTest::newRow("isolates") << QString::fromUtf8("\u2066x\u2067y\u2068z\u2069") << "\\u2066x\\u2067y\\u2068z\\u2069";
        QTest::newRow("marks") << QString::fromUtf8("l\u200Er\u200Fa\u061C") << "l\\u200Er\\u200Fa\\u061C";
        QTest::newRow("newline and tab") << "a\nb\tc\r" << "a\\u000Ab\\u0009c\\u000D";
        // The NUL is built as a QChar and then joined, because a NUL inside a string literal would
        // end the C string there and the row would lose the "x".
        QTest::newRow("NUL") << QString(QChar(0)) + "x" << "\\u0000x";
        QTest::newRow("DEL and C1") << QString::fromUtf8("a\x7F\u0085\u009F") << "a\\u007F\\u0085\\u009F";
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029") << "a\\u2028b\\u2029";
        QTest::newRow("Arabic letters stay") << QString::fromUtf8("ملف.txt") << QString::fromUtf8("ملف.txt");
        QTest::newRow("emoji stays") << QString::fromUtf8("😀.png") << QString::fromUtf8("😀.png");
        QTest::newRow("markup stays text") << "<b>x</b>" << "<b>x</b>";
    }
    void controlsAreWrittenOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(RZFileTexts::DisplayName(name), shown);
    }

    // The description of an entry shows its name and type the same way.
    void toolTipsShowNamesVisibly()
    {
        // A file entry gives four tooltip lines: name, type, and two more lines built from length
        // and ltime.
        FileInfo file;
        file.name = QString::fromUtf8("a\u202E.b\nc");
        file.length = "1024";
        file.ltime = "1700000000";
        // Splitting on a real newline yields four lines only because the newline inside the name
        // is written out; left raw, it would split the name line and make five.
        const QStringList lines = RZFileTexts::ToolTip(file).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("文件名: a\\u202E.b\\u000Ac"));
        // The type is the text after the last dot, "b\nc" here, and it is written out the same way
        // as the name.
        QCOMPARE(lines[1], QString("类型: b\\u000Ac"));
        FileInfo folder = file;
        folder.isDir = true;
        // A folder keeps the same name line, but its type reads "文件夹" and it has no size or time
        // lines.
        QCOMPARE(RZFileTexts::ToolTip(folder), QString("文件名: a\\u202E.b\\u000Ac\n类型: 文件夹"));
    }

    void longNamesKeepStartAndEnd_data()
    {
        using RZFileTexts::kMaxShownNameLength;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("shortened");
        // A name of exactly kMaxShownNameLength characters is returned whole, with no ellipsis.
        QTest::newRow("at the limit") << QString(kMaxShownNameLength, 'a') << QString(kMaxShownNameLength, 'a') << "" << false;
        // One past the limit, 127 characters are kept from the start and 127 from the end,
        // including ".exe", around the one-character ellipsis: 255 in all, which the size check
        // holds against kMaxShownNameLength.
        QTest::newRow("one past") << QString(kMaxShownNameLength, 'a') + "b.exe" << QString(127, 'a') << QString(122, 'a') + "b.exe" << true;
        // With ten million characters, the tail of 123 "x" plus ".exe" still keeps the extension
        // at the very end.
        QTest::newRow("10 MB") << QString(10'000'000, 'x') + ".exe" << QString(127, 'x') << QString(123, 'x') + ".exe" << true;
        // Each override is written out as six characters, so the rows only ask that head and tail
        // be whole escapes, not how many.
        QTest::newRow("10 MB of overrides") << QString(10'000'000, QChar(0x202E)) << "\\u202E" << "\\u202E" << true;
        // Fifty raw characters are well under the limit, but written out as six each they make
        // 300, so the cut is decided on the written-out length.
        QTest::newRow("escapes push it past") << QString(50, QChar('\n')) << "\\u000A" << "\\u000A" << true;
        // 200 emoji are 400 UTF-16 units; head and tail must each begin or end with a whole pair.
        QTest::newRow("surrogate pairs kept whole") << QString::fromUtf8("😀").repeated(200) << QString::fromUtf8("😀") << QString::fromUtf8("😀") << true;
    }
    void longNamesKeepStartAndEnd()
    {
        QFETCH(QString, name);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QFETCH(bool, shortened);
        // The timer covers only the DisplayName call, so building the ten-million-character inputs
        // does not count against the limit.
        QElapsedTimer clock;
        clock.start();
        const QString shown = RZFileTexts::DisplayName(name);
        // Generous for a busy machine, and still far below work in the square of the name's length.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(shown.size() <= RZFileTexts::kMaxShownNameLength);
        QCOMPARE(shown.contains(kEllipsis), shortened);
        QVERIFY(shown.startsWith(head));
        QVERIFY(shown.endsWith(tail));
        // Neither a written-out character nor a surrogate pair is cut at the ellipsis.
        const qsizetype cut = shown.indexOf(kEllipsis);
        if (cut > 0) {
            QVERIFY(!shown[cut - 1].isHighSurrogate());
            QVERIFY(!shown[cut + 1].isLowSurrogate());
            const QString before = shown.left(cut);
            const QString after = shown.mid(cut + 1);
            // For names holding newlines or overrides, the text on both sides of the ellipsis must
            // end and start with a complete six-character escape.
            QVERIFY(!name.contains(QChar('\n')) || (before.endsWith("\\u000A") && after.startsWith("\\u000A")));
            QVERIFY(!name.contains(QChar(0x202E)) || (before.endsWith("\\u202E") && after.startsWith("\\u202E")));
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no widgets are needed.
QTEST_GUILESS_MAIN(DisplayNamesTest)
#include "test_displaynames.moc"
