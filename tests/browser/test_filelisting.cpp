// The own-file rows: their texts, icons and order, and the single-entry updates.
#include "DiskSeed.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZListView.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"
#include "rztest.h"

#include <QDateTime>
#include <QLocale>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

using namespace rztest;

namespace {
// Icon names from the pane are full resource paths under this prefix, so the expected paths in the
// tests are built as kIcons plus a bare file name.
const QString kIcons = ":/RezmoDesk/image/fileicon/";

// QIcon has no equality operator, so two icons are compared by the pixels of pixmaps rendered at
// the same fixed size.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(25, 25)).toImage(); }
}  // namespace

class FileListingTest : public QObject {
    Q_OBJECT

private slots:
    // Each case starts from an empty seeded disk, so rows from an earlier case cannot show up in a
    // later listing.
    void init() { SeedDisk({}); }

    void sizeTexts_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QString>("tipText");
        // The row text keeps two decimals and the tool tip the shortest form: 1536 / 1024 = 1.5
        // gives "1.50K" in the row and "1.5K" in the tip.
        QTest::newRow("zero") << "0" << "0" << "0K";
        QTest::newRow("one byte") << "1" << "0.00K" << "0.000976563K";
        QTest::newRow("1 KiB") << "1024" << "1.00K" << "1K";
        QTest::newRow("1.5 KiB") << "1536" << "1.50K" << "1.5K";
        // The switch to M only happens strictly above 1048576, so exactly 1 MiB still reads
        // "1024.00K".
        QTest::newRow("1 MiB stays K") << "1048576" << "1024.00K" << "1024K";
        QTest::newRow("just above 1 MiB") << "1048577" << "1.00M" << "1M";
        QTest::newRow("1.5 MiB") << "1572864" << "1.50M" << "1.5M";
        QTest::newRow("largest 32-bit") << "4294967295" << "4096.00M" << "4096M";
        // From 4294967296 up, and for text that is not a non-negative number, the row shows the
        // length exactly as given while the tip shows "0K".
        QTest::newRow("4 GiB unchanged") << "4294967296" << "4294967296" << "0K";
        QTest::newRow("five thousand million") << "5000000000" << "5000000000" << "0K";
        QTest::newRow("not a number") << "12abc" << "12abc" << "0K";
        QTest::newRow("negative") << "-5" << "-5" << "0K";
        QTest::newRow("empty") << "" << "" << "0K";
    }
    void sizeTexts()
    {
        QFETCH(QString, length);
        QFETCH(QString, rowText);
        QFETCH(QString, tipText);
        // The helper is checked on its own first, and then the same text is checked again as it
        // reaches the pane's size column.
        QCOMPARE(RZFileTexts::SizeText(length), rowText);

        SeedDisk({File("5", "0", "f.bin", length)});
        RZFileView pane;
        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->index(0, 1).data().toString(), rowText);
        const QString tip = rows->index(0, 0).data(Qt::ToolTipRole).toString();
        // The size is the tip's last line, so only the ending is compared and the lines before it
        // are left free.
        QVERIFY2(tip.endsWith("大小: " + tipText), qPrintable(tip));
    }

    void typeAndIconTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        // With no dot the type is the generic "文件" and the icon falls back to the plain page.
        QTest::newRow("no extension") << "README" << "文件" << "page_white.png";
        QTest::newRow("upper-case extension") << "Photo.JPG" << "JPG" << "page_white_picture.png";
        // Only the text after the last dot counts as the type, and its case is kept as typed, as
        // the "JPG" row shows.
        QTest::newRow("last dot counts") << "notes.old.txt" << "txt" << "page_white_text.png";
        QTest::newRow("unknown extension") << "data.qqq" << "qqq" << "page_white.png";
        // A trailing dot leaves an empty type, and an unknown or empty type maps to the plain page
        // icon.
        QTest::newRow("ends with a dot") << "c." << "" << "page_white.png";
        QTest::newRow("hidden file") << ".zip" << "zip" << "page_white_compressed.png";
    }
    void typeAndIconTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, icon);
        SeedDisk({File("5", "0", name)});
        RZFileView pane;
        QCOMPARE(pane.GetFileType(name), type);
        QCOMPARE(pane.GetFileIconName(name), kIcons + icon);

        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        // Column 2 of the listed row must show the same type text that GetFileType returned.
        QCOMPARE(rows->index(0, 2).data().toString(), type);
        const QIcon shown = rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(IconImage(shown), IconImage(QIcon(kIcons + icon)));
    }

    void folderRowAndToolTips()
    {
        SeedDisk({Folder("7", "0", "Photos"), File("8", "0", "a.txt", "1536", "1700000000")});
        RZFileView pane;
        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        const int folder = RowOf(rows, "Photos");
        // Folder rows leave the size column empty, and their tip has only the name and type lines.
        QCOMPARE(rows->index(folder, 1).data().toString(), QString());
        QCOMPARE(rows->index(folder, 2).data().toString(), QString("文件夹"));
        QCOMPARE(rows->index(folder, 0).data(Qt::ToolTipRole).toString(), QString("文件名: Photos\n类型: 文件夹"));
        // The folder's id travels under kIdRole, so later actions can find the record without
        // relying on the displayed name.
        QCOMPARE(rows->index(folder, 0).data(RZTreeView::kIdRole).toString(), QString("7"));
        const QIcon folderIcon = rows->index(folder, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(IconImage(folderIcon), IconImage(QIcon(":/RezmoDesk/image/folder_yellow.png")));

        // The time is built in the current locale's short format rather than written out, so the
        // check holds in any locale.
        const QString time = QLocale().toString(QDateTime::fromSecsSinceEpoch(1700000000), QLocale::ShortFormat);
        const int file = RowOf(rows, "a.txt");
        QCOMPARE(rows->index(file, 3).data().toString(), time);
        // A file's tip holds four lines in a fixed order: name, type, time, size; 1536 bytes reads
        // "1.5K".
        QCOMPARE(rows->index(file, 0).data(Qt::ToolTipRole).toString(),
                 QString("文件名: a.txt\n类型: txt\n时间: %1\n大小: 1.5K").arg(time));
        QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QString("文件名"));
        // There are four columns in total: name, size, type and time.
        QCOMPARE(rows->columnCount(), 4);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("ltime");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("plain") << "1700000000" << qint64(1700000000);
        QTest::newRow("epoch") << "0" << qint64(0);
        // The value is cut to 32 bits: 4294967297 - 2^32 = 1, so the text shows one second after
        // the epoch.
        QTest::newRow("beyond 32 bits wraps") << "4294967297" << qint64(1);
        // Text that is not a number reads as the epoch.
        QTest::newRow("not a number") << "soon" << qint64(0);
    }
    void timeTexts()
    {
        QFETCH(QString, ltime);
        QFETCH(qint64, seconds);
        QCOMPARE(RZFileTexts::TimeText(ltime),
                 QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat));
    }

    // A service name that looks like markup stays literal in the shown tool tip.
    // A name that looks like markup shows as typed: in the rows, the icons, their tool tips
    // and the main window's selection line.
    void markupNamesArePlain()
    {
        const QString name = "<b>x</b>.txt";
        SeedDisk({File("5", "0", name)});
        RZMyMainWindow window;
        window.resize(1021, 630);
        window.show();
        // Tool tips and item geometry need the window to be on screen, so the test waits for
        // exposure first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RZFileView* pane = window.FileView();
        pane->SlotFolderClick("0");
        QTreeView* rows = pane->GetRowView();
        QCOMPARE(Names(rows->model()), QStringList({name}));

        // The selection line: plain text, never rendered.
        rows->selectionModel()->select(rows->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        auto* selection = window.findChild<QLabel*>("label_FileSelInfo");
        QVERIFY(selection->text().contains(name));
        // Plain text format keeps the markup in the name from being rendered in the selection
        // line.
        QCOMPARE(selection->textFormat(), Qt::PlainText);

        // The tool tips, in both views.
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(rows),
                                        static_cast<QAbstractItemView*>(pane->GetIconView())}) {
            // The row view is checked first; the icon view becomes visible only after the pane
            // switches its show type.
            if (view != rows)
                pane->ChangeShowType(ViewShow_Icons);
            QTRY_VERIFY(view->isVisible());
            const QRect cell = view->visualRect(view->model()->index(0, 0));
            // A synthetic help event at the cell's centre triggers the same tool tip path a
            // hovering mouse would.
            QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(view->viewport(), &help);
            QTRY_VERIFY(QToolTip::isVisible());
            QTextDocument shown;
            // The tip is parsed as HTML and then read back as plain text; if the name had been
            // rendered as markup, its tags would be gone and the check would fail.
            shown.setHtml(QToolTip::text());
            QVERIFY2(shown.toPlainText().contains(name), qPrintable(QToolTip::text()));
            // The tip is hidden so the next loop's wait sees the new view's tip rather than this
            // one.
            QToolTip::hideText();
        }
    }

    // Folders first, then by name as people read it, whatever order the service gave.
    void childrenShownInOneOrder()
    {
        // The file whose parent is "9" belongs to another folder and must not be listed. The
        // folder "zz" comes first, then names in a case-blind order where "file9" precedes
        // "file10".
        SeedDisk({File("1", "0", "b"), File("2", "0", "file10"), File("3", "0", "C"), File("4", "9", "elsewhere"),
                  Folder("5", "0", "zz"), File("6", "0", "file9"), File("7", "0", "a")});
        RZFileView pane;
        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        const QStringList listed{"zz", "a", "b", "C", "file9", "file10"};
        QCOMPARE(Names(rows), listed);

        // Added later: in its place at once, and there after the next listing.
        const FileInfo upload = File("8", "0", "/home/u/bb.txt");
        // The data manager gets the record too, so the relisting in FreshShow still finds the
        // upload.
        CRZDataMgr::InitInstance()->AddFileInfo("8", "0", File("8", "0", "bb.txt"));
        pane.AddFileItem(upload);
        const QStringList withUpload{"zz", "a", "b", "bb.txt", "C", "file9", "file10"};
        QCOMPARE(Names(rows), withUpload);
        pane.FreshShow();
        QCOMPARE(Names(rows), withUpload);
    }

    void addFileItemUpdatesOrIgnores()
    {
        SeedDisk({File("1", "0", "a", "1024")});
        RZFileView pane;
        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();

        pane.AddFileItem(File("2", "7", "b"));  // another folder's file
        QCOMPARE(Names(rows), QStringList({"a"}));

        // The same name in the same folder replaces the row instead of adding one, taking the new
        // size and id: 1572864 bytes reads "1.50M".
        pane.AddFileItem(File("11", "0", "a", "1572864"));  // re-uploaded: same name, new id
        QCOMPARE(Names(rows), QStringList({"a"}));
        QCOMPARE(rows->index(0, 1).data().toString(), QString("1.50M"));
        QCOMPARE(rows->index(0, 0).data(RZTreeView::kIdRole).toString(), QString("11"));

        // A delete matches on the parent as well as the id and name, so a parent of "7" leaves the
        // row in place.
        pane.DeleteFileItem(File("11", "7", "a"));  // not in the current folder
        QCOMPARE(rows->rowCount(), 1);
        pane.DeleteFileItem(File("11", "0", "a"));
        QCOMPARE(rows->rowCount(), 0);
    }

    // The recycle bin and the hot files keep their own rows when an upload or a move reports.
    void singleEntryUpdatesOnlyForOwnFiles()
    {
        SeedDisk({File("1", "0", "a")});
        RZFileView pane;
        pane.SlotFolderClick("0");
        // Selecting the recycle entry switches the pane out of the own-files view.
        pane.SlotFolderClick("回收站");
        QCOMPARE(pane.GetViewType(), ViewShow_Recycle);
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        const int before = rows->rowCount();
        // The pane leaves the recycle bin's rows untouched when an upload for folder 0 is
        // reported.
        pane.AddFileItem(File("2", "0", "b"));
        QCOMPARE(rows->rowCount(), before);
        QCOMPARE(rztest::RowOf(rows, "b"), -1);
    }

    // Timing belongs to the benchmark; here the big folder lists whole with uniform rows.
    void listingManyFiles()
    {
        // The count is smaller when REZMO_SANITIZED is set.
        const int count = qEnvironmentVariableIsSet("REZMO_SANITIZED") ? 5000 : 20000;
        std::vector<FileInfo> records;
        records.reserve(count);
        for (int i = 0; i < count; ++i)
            records.push_back(File(QString::number(i + 1), "0", QString("file%1.txt").arg(i)));
        SeedDisk(records);
        RZFileView pane;
        pane.SlotFolderClick("0");
        const QAbstractItemModel* rows = pane.GetRowView()->model();
        QCOMPARE(rows->rowCount(), count);
        QCOMPARE(rows->index(0, 0).data().toString(), QString("file0.txt"));
        QCOMPARE(rows->index(1, 0).data().toString(), QString("file1.txt"));
        QCOMPARE(rows->index(count - 1, 0).data().toString(), QString("file%1.txt").arg(count - 1));
        // Uniform row heights are required so a listing this large does not have to measure each
        // row separately.
        QVERIFY(pane.GetRowView()->uniformRowHeights());
    }
};

RZ_TEST_MAIN(FileListingTest)
#include "test_filelisting.moc"
