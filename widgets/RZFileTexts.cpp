#include "RZFileTexts.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>
#include <QLocale>
#include <QStringBuilder>
#include <QTimeZone>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr float kBytesPerK = 1024.0f;
constexpr int kTipDigits = 6;

// Kilobytes in single precision, as the lists have always computed them; 0 when the length is
// not an unsigned 32-bit number.
float Kilobytes(const QString& length, bool& isNumber)
{
    const uint n = length.toUInt(&isNumber, 10);
    if (!isNumber)
        return 0.0f;
    isNumber = n != 0;
    return static_cast<float>(n) / kBytesPerK;
}

// Characters that would reorder, break or hide the text around them; all single UTF-16 units.
bool MustBeShownVisibly(QChar unit)
{
    const char16_t c = unit.unicode();
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
           || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The character at `at`, or the one ending before `at` when `backwards`: a surrogate pair stays whole.
QStringView CharacterAt(QStringView text, qsizetype at, bool backwards)
{
    if (backwards) {
        const bool pair = at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate();
        return pair ? text.mid(at - 2, 2) : text.mid(at - 1, 1);
    }
    const bool pair = at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

QString Shown(QStringView character)
{
    if (character.size() == 1 && MustBeShownVisibly(character[0]))
        return QStringLiteral("\\u")
               + QString::number(character[0].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return character.toString();
}

// Up to `budget` shown characters from the start (or the end) of `name`, never splitting a
// character or its written-out form. Reads only what it keeps, so a huge name costs little.
QString ShownPiece(QStringView name, qsizetype budget, bool fromEnd, qsizetype& consumed)
{
    QStringList pieces;
    qsizetype used = 0;
    consumed = 0;
    while (consumed < name.size()) {
        const QStringView character = CharacterAt(name, fromEnd ? name.size() - consumed : consumed, fromEnd);
        const QString piece = Shown(character);
        if (used + piece.size() > budget)
            break;
        used += piece.size();
        consumed += character.size();
        pieces.append(piece);
    }
    if (fromEnd)
        std::reverse(pieces.begin(), pieces.end());
    return pieces.join(QString());
}

}  // namespace

namespace RZFileTexts {

QString DisplayName(const QString& name)
{
    // Plain names, nearly all of them, pass unchanged.
    if (name.size() <= kMaxShownNameLength
        && std::none_of(name.cbegin(), name.cend(), MustBeShownVisibly))
        return name;
    qsizetype consumed = 0;
    const QString whole = ShownPiece(name, kMaxShownNameLength, false, consumed);
    if (consumed == name.size())
        return whole;
    const QString ellipsis = QStringLiteral("…");
    const qsizetype tailBudget = (kMaxShownNameLength - ellipsis.size()) / 2;
    const qsizetype headBudget = kMaxShownNameLength - ellipsis.size() - tailBudget;
    qsizetype headUnits = 0;
    qsizetype tailUnits = 0;
    const QString tail = ShownPiece(name, tailBudget, true, tailUnits);
    const QString head = ShownPiece(QStringView(name).left(name.size() - tailUnits), headBudget, false, headUnits);
    return head + ellipsis + tail;
}

QString SizeText(const QString& length)
{
    bool isNumber = false;
    const float k = Kilobytes(length, isNumber);
    if (!isNumber)
        return length;
    const float m = k / kBytesPerK;
    if (m > 1.0f)
        return QString::number(static_cast<double>(m), 'f', 2) + QLatin1Char('M');
    return QString::number(static_cast<double>(k), 'f', 2) + QLatin1Char('K');
}

QString ToolTipSizeText(const QString& length)
{
    bool isNumber = false;
    const float k = Kilobytes(length, isNumber);
    const float m = k / kBytesPerK;
    if (m > 1.0f)
        return QString::number(static_cast<double>(m), 'g', kTipDigits) + QLatin1Char('M');
    return QString::number(static_cast<double>(k), 'g', kTipDigits) + QLatin1Char('K');
}

QString TimeText(const QString& ltime)
{
    // One zone for the process: local time by Qt::LocalTime makes the C library re-check the
    // zone file on every conversion, which a long listing pays once per row.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    const quint32 seconds = static_cast<quint32>(ltime.toLongLong());
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, zone);
    // The short format asked of the system once: asked per row, it was most of a listing's time.
    static const QString format = QLocale().dateTimeFormat(QLocale::ShortFormat);
    return QLocale().toString(when, format);
}

QString TypeText(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("文件");
    return name.mid(dot + 1);
}

QString ToolTip(const FileInfo& info) { return ToolTip(info, info.isDir ? QString() : TimeText(info.ltime)); }

QString ToolTip(const FileInfo& info, const QString& timeText)
{
    // Built in one allocation: a listing makes one per row.
    const QString name = DisplayName(info.name);
    if (info.isDir)
        return QStringView(u"文件名: ") % name % QStringView(u"\n类型: 文件夹");
    return QStringView(u"文件名: ") % name % QStringView(u"\n类型: ") % DisplayName(TypeText(info.name))
           % QStringView(u"\n时间: ") % timeText % QStringView(u"\n大小: ") % ToolTipSizeText(info.length);
}

}  // namespace RZFileTexts

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

bool ShowPlainItemToolTip(QAbstractItemView* view, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = view->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainToolTip(tip), view->viewport());
    return true;
}
