#pragma once
// Reads the file-type icon map: a GBK-encoded XML file whose "key" elements list extensions and
// whose "dict" elements give an icon base name to an extension listed before.
#include <QDomDocument>
#include <QString>
#include <map>

class RZXmlReader {
public:
    RZXmlReader() = default;

    // Where the map is for a program in `programDir`: beside it (as the build folder keeps it),
    // else in the data folder that `binToData` leads to from there (as installed); empty when
    // neither is a file.
    static QString FindMap(const QString& programDir, const QString& binToData);
    // The installed way from the program's folder to the data folder, as configured ("../share").
    static QString InstalledBinToData();

    bool openXml(QString path);
    void readXmlIconInfo();
    // The icon file of a file name by its lower-cased extension ("page_white.png" when the map
    // has none); the file pane's GetFileIconName names it in the icons' resource folder.
    QString GetIconFile(const QString& fileName) const;

    std::map<QString, QString> iconMap;  // extension -> icon base name (empty: default icon)
    QDomDocument document;
};
