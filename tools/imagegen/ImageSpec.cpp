/*
 * Turns one text line of the image list into an ImageSpec; it returns nullopt with an error text
 * for a bad line, and nullopt without one for a blank or comment line.
 */
#include "ImageSpec.h"

#include <QRegularExpression>

std::optional<ImageSpec> parseImageSpec(const QString& line, QString* error)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;

    const QStringList fields = trimmed.split(QLatin1Char('|'));
    static const QRegularExpression sizeRe(QStringLiteral("^(\\d+)x(\\d+)$"));
    // Four fields count only when the fourth is exactly "2x". Any other field count, or any other
    // fourth field, leaves the match empty, so the line is malformed.
    const bool alsoDouble = fields.size() == 4 && fields.at(3).trimmed() == QLatin1String("2x");
    const auto sizeMatch = fields.size() == 3 || alsoDouble ? sizeRe.match(fields.at(1).trimmed())
                                                            : QRegularExpressionMatch();
    if (!sizeMatch.hasMatch()) {
        *error = QStringLiteral("malformed line: ") + trimmed;
        return std::nullopt;
    }
    ImageSpec entry;
    entry.path = fields.at(0).trimmed();
    entry.size = QSize(sizeMatch.captured(1).toInt(), sizeMatch.captured(2).toInt());
    entry.args = fields.at(2).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Refuses a path holding "..", a kind-less third field, and a zero size such as "0x16".
    if (entry.path.isEmpty() || entry.path.contains(QLatin1String("..")) || entry.args.isEmpty()
        || entry.size.isEmpty()) {
        *error = QStringLiteral("incomplete line: ") + trimmed;
        return std::nullopt;
    }
    // The first word is the kind and args keeps the rest: "button hover OK" gives kind "button"
    // and args hover, OK.
    entry.kind = entry.args.takeFirst();
    entry.alsoDouble = alsoDouble;
    if (alsoDouble && !entry.path.endsWith(QLatin1String(".png"))) {
        *error = QStringLiteral("only a .png has a double-size image: ") + trimmed;
        return std::nullopt;
    }
    return entry;
}

QString ImageSpec::doublePath() const
{
    return path.left(path.size() - 4) + QStringLiteral("@2x.png");
}
