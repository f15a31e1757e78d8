#include "RZIconCache.h"

#include "RZXmlReader.h"

const QIcon& RZIconCache::Icon(const QString& resourcePath)
{
    auto it = icons.find(resourcePath);
    if (it == icons.end())
        it = icons.insert(resourcePath, QIcon(resourcePath));
    return *it;
}

const QIcon& RZIconCache::FileIcon(const QString& name, const RZXmlReader& map)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.size() - dot - 1 > kMaxExtensionLength)
        return Icon(map.GetIconResource(name));
    const QString extension = name.mid(dot + 1);
    auto it = byExtension.constFind(extension);
    if (it != byExtension.constEnd())
        return *it;
    const QIcon& icon = Icon(map.GetIconResource(name));
    if (byExtension.size() >= kMaxExtensions)
        return icon;
    return *byExtension.insert(extension, icon);
}
