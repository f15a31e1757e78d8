/*
 * Icons are made lazily per resource path in one hash. File icons are first looked up by extension
 * in a second, bounded hash, whose entries are copies of the first hash's icons.
 */
#include "RZIconCache.h"

#include "RZLook.h"
#include "RZXmlReader.h"

const QIcon& RZIconCache::Icon(const QString& resourcePath)
{
    auto it = icons.find(resourcePath);
    if (it == icons.end())
        it = icons.insert(resourcePath, QIcon(resourcePath));
    return *it;
}

QString RZIconCache::FileIconResource(const QString& name, const RZXmlReader& map)
{
    return QLatin1String(RZLook::Items::FileIconFolder) + map.GetIconFile(name);
}

const QIcon& RZIconCache::FileIcon(const QString& name, const RZXmlReader& map)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot, or with an extension over the length limit, skips the extension hash:
    // "archive.tar" is cached under "tar", while "README" never is.
    if (dot < 0 || name.size() - dot - 1 > kMaxExtensionLength)
        return Icon(FileIconResource(name, map));
    const QString extension = name.mid(dot + 1);
    auto it = byExtension.constFind(extension);
    if (it != byExtension.constEnd())
        return *it;
    const QIcon& icon = Icon(FileIconResource(name, map));
    if (byExtension.size() >= kMaxExtensions)
        return icon;
    return *byExtension.insert(extension, icon);
}
