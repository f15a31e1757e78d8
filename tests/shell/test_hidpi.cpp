// On a screen of device pixel ratio 2 the pictures that carry detail are drawn from their
// double-size images, not blown up: the About logo, the login header with its "Rezmo" and the
// file-type icons of the views, the splash's logo and the folder tree's folders.
#include "CRZDataMgr.h"
#include "CRZLogInDlg.h"
#include "RZAboutWidget.h"
#include "RZFolderTree.h"
#include "RZIconCache.h"
#include "RZLook.h"
#include "RZWelcomWidget.h"
#include "rztest.h"

#include <QLabel>

namespace {

constexpr qreal kRatio = 2.0;

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), kRatio); }

    void labelsShowTheDoubleImage_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("size");  // as laid out, in device-independent pixels
        QTest::newRow("About logo") << "about" << "label_Logo" << QSize(101, 129);
        QTest::newRow("login header") << "login" << "Mid_label" << QSize(364, 59);
        QTest::newRow("splash logo") << "splash" << "label_Logo" << QSize(101, 129);
    }
    void labelsShowTheDoubleImage()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, label);
        QFETCH(QSize, size);
        std::unique_ptr<QWidget> shown;
        if (dialog == "about")
            shown = std::make_unique<RZAboutWidget>();
        else if (dialog == "login")
            shown = std::make_unique<CRZLogInDlg>();
        QWidget* window = dialog == "splash" ? RZWelcomWidget::InitInstance() : shown.get();
        auto* holder = window->findChild<QLabel*>(label);
        QVERIFY(holder);
        const QPixmap pixmap = holder->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), kRatio);
        QCOMPARE(pixmap.size(), size * 2);
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
    }

    // The views take their icons from the cache; an icon of the list's size comes at twice its
    // pixels, drawn so: it differs from the single-size image scaled up.
    void fileIconsComeAtTheDoubleSize_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("text file") << "fileicon/page_white_text.png";
        QTest::newRow("no known type") << "fileicon/page_white.png";
        QTest::newRow("folder") << "folder_yellow.png";
    }
    void fileIconsComeAtTheDoubleSize()
    {
        QFETCH(QString, icon);
        const QString path = ":/RezmoDesk/image/" + icon;
        RZIconCache cache;
        const QPixmap pixmap = cache.Icon(path).pixmap(QSize(32, 32));
        QCOMPARE(pixmap.devicePixelRatio(), kRatio);
        QCOMPARE(pixmap.size(), QSize(64, 64));
        const QImage single(path);
        QCOMPARE(single.size(), QSize(32, 32));
        const QImage blownUp = single.scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(pixmap.toImage().convertToFormat(QImage::Format_ARGB32) != blownUp);
    }

    // The folder tree draws its folders from the same double-size image.
    void treeFoldersComeAtTheDoubleSize()
    {
        _FileInfo folder;
        folder.id = "f1";
        folder.pid = "0";
        folder.name = "Sharp";
        folder.isDir = true;
        CRZDataMgr::InitInstance()->AddFileInfo(folder.id, folder.pid, folder);
        RZFolderTree tree(nullptr);
        tree.FreshAll();
        const QList<QTreeWidgetItem*> items = tree.findItems("Sharp", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        const QPixmap pixmap = items[0]->icon(0).pixmap(QSize(32, 32));
        QCOMPARE(pixmap.devicePixelRatio(), kRatio);
        QCOMPARE(pixmap.size(), QSize(64, 64));
        const QImage blownUp = QImage(RZLook::Items::FolderIcon).scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(pixmap.toImage().convertToFormat(QImage::Format_ARGB32) != blownUp);
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    QStandardPaths::setTestModeEnabled(true);
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return rztest::Exec(&tc, argc, argv);
}
#include "test_hidpi.moc"
