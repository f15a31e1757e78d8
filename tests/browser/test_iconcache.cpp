// One icon per icon file: the cache itself, and the file pane's rows sharing them across rows,
// views and refills.
#include "DiskSeed.h"
#include "RZFileView.h"
#include "RZIconCache.h"
#include "RZListView.h"
#include "RZTreeView.h"
#include "RZXmlReader.h"
#include "rztest.h"

using namespace rztest;

namespace {
const QString kText = ":/RezmoDesk/image/fileicon/page_white_text.png";
const QString kPicture = ":/RezmoDesk/image/fileicon/page_white_picture.png";

qint64 IconKey(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
}
}  // namespace

class IconCacheTest : public QObject {
    Q_OBJECT

private slots:
    void sharesOneIconPerPath()
    {
        RZIconCache cache;
        const qint64 text = cache.Icon(kText).cacheKey();
        QCOMPARE(cache.Icon(kText).cacheKey(), text);
        QVERIFY(cache.Icon(kPicture).cacheKey() != text);
        QCOMPARE(cache.Size(), 2);
        QVERIFY(!cache.Icon(kText).isNull());
        QCOMPARE(cache.Icon(kText).pixmap(QSize(25, 25)).toImage(), QIcon(kText).pixmap(QSize(25, 25)).toImage());
    }

    // Looked up by extension, a name gets the icon the map names for it, whatever names came
    // before; names the cache does not keep (no extension, an overlong one, too many) too.
    void fileIconsFollowTheMap()
    {
        RZXmlReader map;
        QVERIFY(map.openXml(QCoreApplication::applicationDirPath() + "/iconXml/FileExt.xml"));
        map.readXmlIconInfo();
        RZIconCache cache;  // its icons by path are the ones expected
        QStringList names = {"a.txt", "b.jpg", "c.TXT", "d.Jpg", "e.txt", "archive.tar.gz", "README",
                             "readme.txt", "noext.", QString("x.") + QString(RZIconCache::kMaxExtensionLength + 1, 'j'),
                             "f.jpg", "g.unknown", "same.txt", "same.jpg", "same.zip"};
        for (int i = 0; i < RZIconCache::kMaxExtensions + 8; ++i)
            names << QString("h%1.e%1").arg(i);
        names << "last.txt" << "last.jpg";
        for (const QString& name : names)
            QVERIFY2(cache.FileIcon(name, map).cacheKey() == cache.Icon(RZIconCache::FileIconResource(name, map)).cacheKey(),
                     qPrintable(name));
        QVERIFY(cache.FileIcon("a.txt", map).cacheKey() != cache.FileIcon("b.jpg", map).cacheKey());
    }

    // Rows of one type show one shared icon, other types their own; a refill keeps them.
    void rowsShareIcons_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::newRow("rows") << false;
        QTest::newRow("icons") << true;
    }
    void rowsShareIcons()
    {
        QFETCH(bool, icons);
        SeedDisk({File("1", "0", "a.txt"), File("2", "0", "b.txt"), File("3", "0", "c.jpg"),
                  Folder("4", "0", "d"), Folder("5", "0", "e")});
        RZFileView pane;
        pane.SlotFolderClick("0");
        if (icons)
            pane.ChangeShowType(ViewShow_Icons);
        const QAbstractItemModel* model =
            icons ? pane.GetIconView()->model() : static_cast<QAbstractItemModel*>(pane.GetRowView()->model());
        QCOMPARE(Names(model), QStringList({"d", "e", "a.txt", "b.txt", "c.jpg"}));

        QCOMPARE(IconKey(model, 2), IconKey(model, 3));  // the two .txt files
        QCOMPARE(IconKey(model, 0), IconKey(model, 1));  // the two folders
        QVERIFY(IconKey(model, 4) != IconKey(model, 3));
        QVERIFY(IconKey(model, 0) != IconKey(model, 3));

        const qint64 before = IconKey(model, 3);
        pane.FreshShow();
        QCOMPARE(IconKey(model, 3), before);

        // A single entry added later shares the icon too.
        CRZDataMgr::InitInstance()->AddFileInfo("6", "0", File("6", "0", "f.txt"));
        pane.AddFileItem(File("6", "0", "f.txt"));
        QCOMPARE(RowOf(model, "f.txt"), model->rowCount() - 1);
        QCOMPARE(IconKey(model, model->rowCount() - 1), before);
    }
};

RZ_TEST_MAIN(IconCacheTest)
#include "test_iconcache.moc"
