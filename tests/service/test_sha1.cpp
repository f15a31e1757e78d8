// The SHA-1 that checks uploads and finds downloads already there: the published vectors, in
// whatever pieces the bytes come, and a digest read half-way that does not end the stream.
#include "RZSha1.h"
#include "rztest.h"

class TestSha1 : public QObject {
    Q_OBJECT
private slots:
    void publishedVectorsInAnyPieces_data();
    void publishedVectorsInAnyPieces();
    void readingTheDigestLeavesTheStreamOpen();
};

void TestSha1::publishedVectorsInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("expected");
    const QByteArray abc("abc");
    const QByteArray two("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    const QByteArray million(1000000, 'a');
    QTest::newRow("empty") << QByteArray() << 1 << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    QTest::newRow("abc whole") << abc << 3 << "a9993e364706816aba3e25717850c26c9cd0d89d";
    QTest::newRow("abc by byte") << abc << 1 << "a9993e364706816aba3e25717850c26c9cd0d89d";
    // The 56 bytes take exactly eight pieces of 7, and padding carries the digest into a second
    // 64-byte block.
    QTest::newRow("two blocks by 7") << two << 7 << "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
    QTest::newRow("million a by 65536") << million << 65536 << "34aa973cd4c4daa4f61eeb2bdbad27316534016f";
    // 999 does not divide 64, so pieces straddle block edges; the last of the 1001 pieces is a
    // single byte.
    QTest::newRow("million a by 999") << million << 999 << "34aa973cd4c4daa4f61eeb2bdbad27316534016f";
}

void TestSha1::publishedVectorsInAnyPieces()
{
    QFETCH(QByteArray, data);
    QFETCH(int, piece);
    QFETCH(QString, expected);
    RZSha1 hash;
    // Empty data never calls Add, so the "empty" row checks a fresh hash, and the min shortens
    // only the last piece.
    for (qsizetype at = 0; at < data.size(); at += piece)
        hash.Add(data.constData() + at, size_t(std::min<qsizetype>(piece, data.size() - at)));
    QCOMPARE(hash.Hex(), expected);
}

void TestSha1::readingTheDigestLeavesTheStreamOpen()
{
    RZSha1 hash;
    hash.Add("ab", 2);
    // Hex must not finalise the state: adding "c" afterwards has to give the digest of "abc" as a
    // whole.
    QCOMPARE(hash.Hex(), QString("da23614e02469a0d7c7bd1bdab5c9c474b1904dc"));
    hash.Add("c", 1);
    QCOMPARE(hash.Hex(), QString("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // Reset goes back to the state of a fresh hash, so the empty input's digest follows.
    hash.Reset();
    QCOMPARE(hash.Hex(), QString("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
}

RZ_TEST_MAIN(TestSha1)
#include "test_sha1.moc"
