#pragma once
// One QIcon per icon file, shared by every row that shows it. A QIcon made per row decodes
// its image once per row and keeps a decoded copy each; shared, it decodes once.
#include <QHash>
#include <QIcon>
#include <QString>

class RZXmlReader;

class RZIconCache {
public:
    // The icon of a resource path, made on first use.
    const QIcon& Icon(const QString& resourcePath);
    // The icon the map names for a file name. Remembered by the extension as written, since a
    // listing's entries share a few: the resource path is then neither built nor hashed per entry.
    const QIcon& FileIcon(const QString& name, const RZXmlReader& map);
    int Size() const { return icons.size(); }
    // The resource path of the icon the map names for a file name.
    static QString FileIconResource(const QString& name, const RZXmlReader& map);

    // Extensions longer than this, and any beyond the count, are looked up in the map each time,
    // so hostile names cannot grow the cache without bound.
    static constexpr int kMaxExtensionLength = 16;
    static constexpr int kMaxExtensions = 512;

private:
    QHash<QString, QIcon> icons;
    QHash<QString, QIcon> byExtension;
};
