// Selected rows, tree items and menu entries: their text stays readable on the selection images.
#include "RZFolderTree.h"
#include "RZLook.h"
#include "Contrast.h"
#include "rztest.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <cmath>

namespace {

using rztest::Contrast;

// The colour the text sits on: the image's visible pixels over the white of the views.
QColor Backdrop(const QString& path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    const int n = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double a = c.alphaF();
            r += c.redF() * a + (1 - a);
            g += c.greenF() * a + (1 - a);
            b += c.blueF() * a + (1 - a);
        }
    return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

}  // namespace

class SelectionColoursTest : public QObject {
    Q_OBJECT

private slots:
    void readableOnSelection_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("least");
        const QString dir = ":/RezmoDesk/image/mainWindow/";
        // 4.5 is the usual floor for body text; disabled entries only need to stand apart.
        QTest::newRow("selected row") << dir + "TreeListItemPress.png" << RZLook::SelectedTextColour << 4.5;
        QTest::newRow("selected icon / menu") << dir + "ListViewItemSel.png" << RZLook::SelectedTextColour << 4.5;
        QTest::newRow("selected folder") << dir + "FolderItemSel.png" << RZLook::SelectedTextColour << 4.5;
        QTest::newRow("disabled menu entry") << dir + "ListViewItemSel.png" << RZLook::DisabledTextColour << 3.0;
    }

    void readableOnSelection()
    {
        QFETCH(QString, image);
        QFETCH(QString, text);
        QFETCH(double, least);
        QVERIFY2(!QImage(image).isNull(), qPrintable(image));
        const double contrast = Contrast(QColor(text), Backdrop(image));
        QVERIFY2(contrast >= least, qPrintable(QString::number(contrast)));
    }

    // The menus draw their disabled entries in the readable grey, not the palette's white.
    void menuDrawsDisabledEntryDark()
    {
        QMenu menu;
        menu.setStyleSheet(RZLook::Menu::Style);
        menu.addAction(QStringLiteral("   打开默认下载目录   "))->setEnabled(false);
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QImage shot = menu.grab().toImage();
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = qMin(darkest, qGray(shot.pixel(x, y)));
        QVERIFY2(darkest <= qGray(QColor(RZLook::DisabledTextColour).rgb()) + 40, qPrintable(QString::number(darkest)));
    }

    void folderTreeCarriesTheSelectionText()
    {
        RZFolderTree tree;
        QVERIFY(tree.styleSheet().contains(QLatin1String(RZLook::Items::SelectedItemStyle)));
    }
};

RZ_TEST_MAIN(SelectionColoursTest)
#include "test_selectioncolours.moc"
