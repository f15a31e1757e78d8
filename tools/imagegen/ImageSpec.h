#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// One line of the image list: where the image goes, its size and how it is drawn.
struct ImageSpec {
    QString path;       // below the resource prefix, e.g. "log/Top.png"
    QSize size;
    QString kind;       // the drawing routine
    QStringList args;   // its arguments (state, glyph, caption, colour)

    QString arg(int i) const { return i < args.size() ? args.at(i) : QString(); }
};

// Parses "path | WxH | kind arg..." ; comments (#) and blank lines give nullopt without error.
std::optional<ImageSpec> parseImageSpec(const QString& line, QString* error);
