#pragma once
// Reads the file-type icon map: a GBK-encoded XML file whose "key" elements list extensions and
// whose "dict" elements give an icon base name to an extension listed before.
#include <QDomDocument>
#include <QString>
#include <map>

class RZXmlReader {
public:
    RZXmlReader() = default;

    bool openXml(QString path);
    void readXmlIconInfo();
    // The icon file of a file name by its lower-cased extension ("page_white.png" when the map
    // has none); the file pane's GetFileIconName names it in the icons' resource folder.
    QString GetIconFile(const QString& fileName) const;

    std::map<QString, QString> iconMap;  // extension -> icon base name (empty: default icon)
    QDomDocument document;
};
