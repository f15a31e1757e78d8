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
    bool alsoDouble = false;  // also drawn at twice the size, as "name@2x.png" beside it

    // Where the double-size image goes: "fileicon/a.png" gives "fileicon/a@2x.png".
    QString doublePath() const;

    QString arg(int i) const { return i < args.size() ? args.at(i) : QString(); }
};

// Parses "path | WxH | kind arg... [| 2x]"; comments (#) and blank lines give nullopt without
// error. The last field "2x" asks for the double-size image too, which Qt picks on screens of
// device pixel ratio 2.
std::optional<ImageSpec> parseImageSpec(const QString& line, QString* error);
