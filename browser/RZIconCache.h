#pragma once
// One QIcon per icon file, shared by every row that shows it. A QIcon made per row decodes
// its image once per row and keeps a decoded copy each; shared, it decodes once.
#include <QHash>
#include <QIcon>
#include <QString>

class RZIconCache {
public:
    // The icon of a resource path, made on first use.
    const QIcon& Icon(const QString& resourcePath);
    int Size() const { return icons.size(); }

private:
    QHash<QString, QIcon> icons;
};
