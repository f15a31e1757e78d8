#include "RZFileTexts.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>
#include <QLocale>
#include <QStringList>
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
        return QString("%1M").arg(static_cast<double>(m), 0, 'f', 2);
    return QString("%1K").arg(static_cast<double>(k), 0, 'f', 2);
}

QString ToolTipSizeText(const QString& length)
{
    bool isNumber = false;
    const float k = Kilobytes(length, isNumber);
    const float m = k / kBytesPerK;
    if (m > 1.0f)
        return QString("%1M").arg(QString::number(static_cast<double>(m), 'g', kTipDigits));
    return QString("%1K").arg(QString::number(static_cast<double>(k), 'g', kTipDigits));
}

QString TimeText(const QString& ltime)
{
    const quint32 seconds = static_cast<quint32>(ltime.toLongLong());
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    return QLocale().toString(when, QLocale::ShortFormat);
}

QString TypeText(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("文件");
    return name.mid(dot + 1);
}

QString ToolTip(const FileInfo& info)
{
    if (info.isDir)
        return QStringList{"文件名: " + info.name, QStringLiteral("类型: 文件夹")}.join('\n');
    return QStringList{"文件名: " + info.name, "类型: " + TypeText(info.name), "时间: " + TimeText(info.ltime),
                       "大小: " + ToolTipSizeText(info.length)}
        .join('\n');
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
