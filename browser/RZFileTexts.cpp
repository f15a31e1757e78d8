#include "RZFileTexts.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>
#include <QLocale>
#include <QStringBuilder>
#include <QTimeZone>
#include <QTextDocument>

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

}  // namespace

namespace RZFileTexts {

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
    return QLocale().toString(when, QLocale::ShortFormat);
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
    if (info.isDir)
        return QStringView(u"文件名: ") % info.name % QStringView(u"\n类型: 文件夹");
    return QStringView(u"文件名: ") % info.name % QStringView(u"\n类型: ") % TypeText(info.name)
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
