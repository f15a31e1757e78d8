/*
 * Finds, parses and indexes the file-type icon map. FindMap picks the map's path, and openXml
 * decodes the file as GBK (or as local 8-bit where no GBK codec exists) into the document.
 * readXmlIconInfo walks the root's children to fill iconMap, and GetIconFile answers from iconMap
 * alone. So openXml must succeed and readXmlIconInfo must run before any lookup gives more than
 * the default icon.
 */
#include "RZXmlReader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTextCodec>

namespace {

const char kMapBesideProgram[] = "iconXml/FileExt.xml";
const char kMapInDataFolder[] = "rezmo/iconXml/FileExt.xml";
const char kDefaultIconFile[] = "page_white.png";
const char kIconSuffix[] = ".png";

QString nodeText(const QDomNode& node)
{
    return node.isElement() ? node.toElement().text() : node.nodeValue();
}

}  // namespace

QString RZXmlReader::FindMap(const QString& programDir, const QString& binToData)
{
    const QDir program(programDir);
    // The spot beside the program is tried first; the second path joins programDir with binToData
    // (for example "../share") to reach the installed copy.
    for (const QString& path : {program.filePath(QLatin1String(kMapBesideProgram)),
                                QDir(program.filePath(binToData)).filePath(QLatin1String(kMapInDataFolder))}) {
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
    return {};
}

QString RZXmlReader::InstalledBinToData()
{
    return QStringLiteral(REZMO_BIN_TO_DATA);
}

bool RZXmlReader::openXml(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "不能打开文件！";
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    const QString text = gbk ? gbk->toUnicode(bytes) : QString::fromLocal8Bit(bytes);
    if (document.setContent(text))
        return true;
    // The parser leaves what it read before the error; a broken map must give no icons.
    document.clear();
    return false;
}

void RZXmlReader::readXmlIconInfo()
{
    const QDomElement root = document.documentElement();
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString tag = child.nodeName();
        if (tag == QLatin1String("key")) {
            iconMap.emplace(child.toElement().text(), QString());  // an existing key stays
        } else if (tag == QLatin1String("dict")) {
            const QDomNodeList parts = child.childNodes();
            if (parts.count() < 2)
                continue;
            // A dict's first child names the extension and its second the icon; a dict whose
            // extension no earlier key listed is skipped.
            const auto it = iconMap.find(nodeText(parts.at(0)));
            if (it != iconMap.end())
                it->second = nodeText(parts.at(1));
        }
    }
}

QString RZXmlReader::GetIconFile(const QString& fileName) const
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // For "Report.TAR.GZ" the extension is "gz"; a name with no dot is looked up whole,
    // lower-cased.
    const QString ext = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    const auto it = iconMap.find(ext);
    return (it == iconMap.end() || it->second.isEmpty()) ? QString::fromLatin1(kDefaultIconFile)
                                                         : it->second + QLatin1String(kIconSuffix);
}
