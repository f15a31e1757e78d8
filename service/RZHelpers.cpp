#include "RZHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace {

const char kDataFolderName[] = "/RezmoDesk";

// Tool tips break after these input indexes, but only when the current line is long enough.
constexpr int kTipMaxUnbroken = 50;
constexpr int kTipBreakStep = 50;
constexpr int kTipLastBreakIndex = 250;
constexpr int kTipMinLineLength = 41;

constexpr int kHmacDigestSize = 32;
constexpr int kMacInterfaceIndex = 2;
constexpr int kMaxUidLength = 64;

// The scramble: two letters per byte, each shifted by its nibble and by a position-dependent
// offset so that equal bytes look different along the text. 'A' + 15 + 10 stays within 'Z'.
constexpr char kHighBase = 'A';
constexpr char kLowBase = 'a';
constexpr int kOffsetModulus = 11;

int highOffset(size_t pos) { return int(pos % kOffsetModulus); }
int lowOffset(size_t pos) { return int((pos * 7 + 3) % kOffsetModulus); }

// Reverses one scrambled character; anything outside the alphabet is clamped so that decoding
// a damaged text never reads out of range.
unsigned char nibbleOf(char c, char base, int offset)
{
    const int v = (static_cast<unsigned char>(c) - base - offset) & 0x0f;
    return static_cast<unsigned char>(v);
}

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Takes group's and others' access away, leaving what the owner has.
void Tighten(const QString& path, QFile::Permissions to)
{
    if (QFile::permissions(path) & kGroupOrOther)
        QFile::setPermissions(path, to);
}

// The files directly in a folder of the client's own, as an earlier run may have left them
// (0644 before its files were made private). Links are left alone: chmod would follow them.
void TightenFilesIn(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (!file.isSymLink())
            Tighten(file.filePath(), file.permissions() & ~kGroupOrOther);
    }
}

}  // namespace

QString GetAppStorePath()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + kDataFolderName;
    MakePrivateFolder(path);
    return path;
}

bool MakePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString level = folder; !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString up = QFileInfo(level).path();
        if (up == level)
            break;
        level = up;
    }
    if (missing.isEmpty()) {
        Tighten(folder, kPrivateFolder);
        TightenFilesIn(folder);
    }
    // Another process may make a level at the same moment: a folder there is as good.
    for (const QString& level : missing)
        if (!QDir().mkdir(level, kPrivateFolder) && !QFileInfo(level).isDir())
            return false;
    return QFileInfo(folder).isDir();
}

QString PrivateFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        file.close();
    else
        Tighten(path, kPrivateFile);
    return path;
}

QString MyDispText(const QString& text, int n)
{
    if (n > 0 && text.size() > n)
        return text.left(n) + QStringLiteral("...");
    return text;
}

namespace {

// Whether MyTipsString would break the text at all; most tool tips have short lines, and then
// the copy below would give the text back unchanged.
bool TipBreaks(const QString& text)
{
    for (int i = kTipBreakStep; i <= kTipLastBreakIndex && i < text.size(); i += kTipBreakStep) {
        const qsizetype newline = text.lastIndexOf(QLatin1Char('\n'), i);
        if (i - std::max<qsizetype>(newline, 0) >= kTipMinLineLength)
            return true;
    }
    return false;
}

}  // namespace

QString MyTipsString(const QString& text)
{
    if (text.size() <= kTipMaxUnbroken || !TipBreaks(text))
        return text;

    QString result;
    result.reserve(text.size() + text.size() / kTipBreakStep);
    int lastBreak = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if (c == QLatin1Char('\n'))
            lastBreak = i;
        const bool breakPoint = i >= kTipBreakStep && i <= kTipLastBreakIndex && i % kTipBreakStep == 0;
        if (breakPoint && i - lastBreak >= kTipMinLineLength) {
            result.append(QLatin1Char('\n'));
            result.remove(QLatin1Char(' '));
        }
    }
    return result;
}

QString GetNewNameOfFile(QString name, int n)
{
    return QStringLiteral("%1(%2)").arg(name).arg(n);
}

bool IsEmail(QString text)
{
    // \w must match CJK letters too, hence the Unicode properties.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([\w-]+(\.[\w-]+)*@[\w-]+(\.[\w-]+)+)")),
        QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

QString GetStrChinese(QString text)
{
    static const QRegularExpression ideograph(QStringLiteral("[\u4e00-\u9fa5]"));
    return text.replace(ideograph, QStringLiteral("aa"));
}

QString MakeRandStr(int n)
{
    QString digits;
    if (n <= 0)
        return digits;
    digits.reserve(n);
    QRandomGenerator* gen = QRandomGenerator::global();
    for (int i = 0; i < n; ++i)
        digits.append(QChar('0' + int(gen->bounded(10))));
    return digits;
}

namespace {
QString& MacAddrForTests()
{
    static QString code;
    return code;
}
}  // namespace

void SetMacAddrForTests(const QString& code)
{
    MacAddrForTests() = code;
}

void GetMacAddr(QString& out)
{
    if (!MacAddrForTests().isNull()) {
        out = MacAddrForTests();
        return;
    }
    const QNetworkInterface iface = QNetworkInterface::interfaceFromIndex(kMacInterfaceIndex);
    out = iface.isValid() ? iface.hardwareAddress() : QString();
}

std::string StrEncode(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (size_t p = 0; p < bytes.size(); ++p) {
        const unsigned char b = static_cast<unsigned char>(bytes[p]);
        text.push_back(char(kHighBase + (b >> 4) + highOffset(p)));
        text.push_back(char(kLowBase + (b & 0x0f) + lowOffset(p)));
    }
    return text;
}

std::string StrDecode(const std::string& text)
{
    std::string bytes;
    const size_t count = text.size() / 2;  // a trailing single character is ignored
    bytes.reserve(count);
    for (size_t p = 0; p < count; ++p) {
        const unsigned char hi = nibbleOf(text[2 * p], kHighBase, highOffset(p));
        const unsigned char lo = nibbleOf(text[2 * p + 1], kLowBase, lowOffset(p));
        bytes.push_back(static_cast<char>((hi << 4) | lo));
    }
    return bytes;
}

std::string hmac_sha256(const std::string& key, int keyLen, const std::string& message, int messageLen,
                        unsigned char* out, int& outLen)
{
    const int k = std::clamp(keyLen, 0, int(key.size()));
    const int m = std::clamp(messageLen, 0, int(message.size()));
    const QByteArray digest = QMessageAuthenticationCode::hash(
        QByteArray::fromRawData(message.data(), m), QByteArray::fromRawData(key.data(), k),
        QCryptographicHash::Sha256);
    outLen = int(std::min<qsizetype>(digest.size(), kHmacDigestSize));
    if (out)
        std::memcpy(out, digest.constData(), size_t(outLen));
    return std::string(digest.constData(), size_t(digest.size()));
}

QString GetFileVesion(QString& path)
{
    Q_UNUSED(path);
    return QString();
}

bool IsSafeUid(const QString& uid)
{
    static const QRegularExpression re(QStringLiteral("\\A[0-9A-Za-z_-]{1,%1}\\z").arg(kMaxUidLength));
    return re.match(uid).hasMatch();
}

QString LastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
