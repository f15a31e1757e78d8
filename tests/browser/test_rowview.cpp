// The row view's own behaviour: its context menu per mode and selection (the own files' menu
// through the cases both file views share), the selection text and the double click.
#include "DiskSeed.h"
#include "FileViewCases.h"
#include "MenuTexts.h"
#include "RZFileView.h"
#include "RZLocalPicker.h"
#include "RZTreeView.h"
#include "rztest.h"

#include <QMenu>
#include <QStandardItem>
#include <QStandardItemModel>

using namespace rztest;

namespace {

// Clears first, so the given names become the whole selection, each selected as a full row.
void Select(RZTreeView* rows, const QStringList& names)
{
    rows->clearSelection();
    for (const QString& name : names)
        rows->selectionModel()->select(rows->model()->index(RowOf(rows->model(), name), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Double-clicks the centre of the named item's first-column cell.
void DoubleClick(RZTreeView* rows, const QString& name)
{
    const QPoint pos = rows->visualRect(rows->model()->index(RowOf(rows->model(), name), 0)).center();
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, pos);
}

}  // namespace

// Runs the cases shared with the icon view against the row view through the overrides below, and
// adds tests of the row view's own behaviour.
class RowViewTest : public FileViewCases {
    Q_OBJECT

    std::unique_ptr<RZFileView> pane;
    RZTreeView* rows() const { return pane->GetRowView(); }

    RZFileView* Pane() const override { return pane.get(); }
    void SelectNames(const QStringList& names) override { Select(rows(), names); }
    // With first true it asks at EmptySpot's point near the bottom; with false it asks at (5, 5)
    // near the top.
    QMenu* BuildMenu(bool first) override
    {
        return rows()->BuildMenu(first ? QPoint(5, rows()->viewport()->height() - 5) : QPoint(5, 5));
    }
    QAbstractItemView* View() const override { return rows(); }
    QPoint EmptySpot() const override { return QPoint(5, rows()->viewport()->height() - 5); }

private slots:
    void init()
    {
        // Root holds Photos (7), a.txt of size "0" and b of 1536 bytes. The file deep.txt sits in
        // 2011 (9) under Photos.
        SeedDisk({Folder("7", "0", "Photos"), Folder("9", "7", "2011"), File("8", "0", "a.txt", "0"),
                  File("6", "0", "b", "1536"), File("5", "9", "deep.txt")});
        pane = std::make_unique<RZFileView>();
        pane->resize(900, 700);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        pane->SlotFolderClick("0");
    }
    void cleanup() { pane.reset(); }

    void otherModesMenu()
    {
        pane->ChangeShowType(ViewShow_Icons);
        // In icon mode the row view's menu has no entries at all.
        QVERIFY(rows()->BuildMenu(QPoint(5, 5))->actions().isEmpty());

        pane->SlotFolderClick("回收站");
        auto* model = qobject_cast<QStandardItemModel*>(rows()->model());
        // The seed has no deleted items, so one is added to the model by hand, with its id under
        // kIdRole.
        auto* entry = new QStandardItem("old.txt");
        entry->setData("r1", RZTreeView::kIdRole);
        model->appendRow(entry);
        QMenu* menu = rows()->BuildMenu(QPoint(5, 5));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QString("   彻底删除        "));
        QCOMPARE(menu->actions()[1]->text(), QString("   还原        "));
        // Both recycle-bin entries stay disabled until a row is selected.
        QVERIFY(EnabledItems(menu).isEmpty());
        Select(rows(), {"old.txt"});
        QCOMPARE(EnabledItems(rows()->BuildMenu(QPoint(5, 5))).size(), 2);
    }

    void selectionText()
    {
        Select(rows(), {"Photos"});
        QCOMPARE(pane->LastSelFileInfo(), QString("文件夹名:Photos "));
        Select(rows(), {"a.txt"});
        // A size of "0" shows as "0", while b's 1536 bytes show as 1536/1024 = "1.50K".
        QCOMPARE(pane->LastSelFileInfo(), QString("文件名:a.txt 文件大小:0 "));
        Select(rows(), {"b"});
        QCOMPARE(pane->LastSelFileInfo(), QString("文件名:b 文件大小:1.50K "));
        Select(rows(), {"b", "a.txt"});
        QCOMPARE(pane->LastSelFileInfo(), QString("您共选择了2个文件"));
        rows()->clearSelection();
        // Clearing the selection keeps the last text; only the press on empty space below empties
        // it.
        QCOMPARE(pane->LastSelFileInfo(), QString("您共选择了2个文件"));
        QTest::mousePress(rows()->viewport(), Qt::LeftButton, {}, QPoint(5, rows()->viewport()->height() - 5));
        QCOMPARE(pane->LastSelFileInfo(), QString());

        pane->SlotFolderClick("回收站");
        auto* entry = new QStandardItem("old.txt");
        entry->setData("r1", RZTreeView::kIdRole);
        qobject_cast<QStandardItemModel*>(rows()->model())->appendRow(entry);
        pane->SetSelFileInfo("before");
        Select(rows(), {"old.txt"});
        // Selecting in the recycle bin empties the text that was set before.
        QCOMPARE(pane->LastSelFileInfo(), QString());
    }

    void doubleClick()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        int asked = 0;  // a file is downloaded: without a default folder the panel asks for one
        // The stub counts panel openings and returns an empty folder.
        RZLocalPicker::SetPickFolder([&asked](QWidget*, const QString&, const QString&) {
            ++asked;
            return QString();
        });
        DoubleClick(rows(), "a.txt");
        // The stub is reset before the check, so a failing QCOMPARE cannot leave it installed.
        RZLocalPicker::SetPickFolder({});
        QCOMPARE(asked, 1);
        QCOMPARE(model->GetCurrentDirID(), QString("0"));
        QCOMPARE(rows()->selectionModel()->selectedRows().size(), 1);

        DoubleClick(rows(), "Photos");
        QCOMPARE(model->GetCurrentDirID(), QString("7"));
        QCOMPARE(Names(rows()->model()), QStringList({"2011"}));
        DoubleClick(rows(), "2011");
        QCOMPARE(Names(rows()->model()), QStringList({"deep.txt"}));
        QString from = "7";
        // The folder stack holds "9" after "7", the order in which the two folders were entered.
        QCOMPARE(model->GetNextDirFromStack(from), QString("9"));

        // A row whose record is gone does nothing.
        model->EraseFileInfo("5", "9");
        DoubleClick(rows(), "deep.txt");
        // The current folder is still 2011's id, so the gone row opened nothing.
        QCOMPARE(model->GetCurrentDirID(), QString("9"));
    }
};

RZ_TEST_MAIN(RowViewTest)
#include "test_rowview.moc"
