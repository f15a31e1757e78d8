/*
 * Checks `hmac_sha256` against the published HMAC-SHA-256 test vectors and checks that it reads
 * only the key and message lengths it is given. The function returns the 32-byte digest as a
 * string and also writes it to the caller's buffer and length. Both copies are compared with each
 * other and then with the expected hex.
 */
#include "RZHelpers.h"
#include "rztest.h"

class TestHmac : public QObject {
    Q_OBJECT
private slots:
    void rfc4231Vectors_data();
    void rfc4231Vectors();
    void usesOnlyTheGivenLengths();
};

// The published HMAC-SHA-256 test vectors of RFC 4231, section 4.
void TestHmac::rfc4231Vectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");  // hex; vector 5 is compared on its first 16 bytes

    QTest::newRow("case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                            << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // "Jefe" is shorter than SHA-256's 64-byte block, so it is padded and not hashed first.
    QTest::newRow("case 2: key shorter than the block") << QByteArray("Jefe")
                            << QByteArray("what do ya want for nothing?")
                            << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    QTest::newRow("case 3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                            << QByteArray("773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe");
    QTest::newRow("case 4") << QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819")
                            << QByteArray(50, '\xcd')
                            << QByteArray("82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b");
    // The expected digest is 32 hex digits, so only the digest's first 16 bytes are compared.
    QTest::newRow("case 5: truncated output") << QByteArray(20, '\x0c')
                            << QByteArray("Test With Truncation")
                            << QByteArray("a3b6167473100ee06e0c796c2955552b");
    // A 131-byte key is longer than the 64-byte block, so it has to be hashed down before use.
    QTest::newRow("case 6: key longer than the block") << QByteArray(131, '\xaa')
                            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                            << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    QTest::newRow("case 7: long key and long data") << QByteArray(131, '\xaa')
                            << QByteArray("This is a test using a larger than block-size key and a larger "
                                          "than block-size data. The key needs to be hashed before being "
                                          "used by the HMAC algorithm.")
                            << QByteArray("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
}

void TestHmac::rfc4231Vectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);

    const std::string k = key.toStdString();
    const std::string m = data.toStdString();
    // Sized for the 32-byte SHA-256 digest the function writes.
    unsigned char out[32] = {};
    int outLen = 0;
    const std::string digest = hmac_sha256(k, int(k.size()), m, int(m.size()), out, outLen);

    QCOMPARE(outLen, 32);
    QCOMPARE(int(digest.size()), 32);
    // The returned string and the buffer written through `out` must hold the same bytes.
    QVERIFY(std::equal(digest.begin(), digest.end(), reinterpret_cast<const char*>(out)));
    const QByteArray hex = QByteArray::fromStdString(digest).toHex();
    // `left` with the expected length compares full 64-digit digests whole and the truncated case
    // on its prefix.
    QCOMPARE(hex.left(expected.size()), expected);
}

// Only the first keyLen and messageLen bytes count, whatever follows them.
void TestHmac::usesOnlyTheGivenLengths()
{
    unsigned char out[32] = {};
    int outLen = 0;
    // Key length 4 reads only "Jefe", and message length 28 stops right after "nothing?", so the
    // result must equal the "Jefe" vector despite the extra bytes after each.
    const std::string digest = hmac_sha256("JefeXXXX", 4, "what do ya want for nothing?!!!", 28, out, outLen);
    QCOMPARE(QByteArray::fromStdString(digest).toHex(),
             QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
}

RZ_TEST_MAIN(TestHmac)
#include "test_hmac.moc"
