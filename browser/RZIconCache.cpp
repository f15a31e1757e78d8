#include "RZIconCache.h"

const QIcon& RZIconCache::Icon(const QString& resourcePath)
{
    auto it = icons.find(resourcePath);
    if (it == icons.end())
        it = icons.insert(resourcePath, QIcon(resourcePath));
    return *it;
}
