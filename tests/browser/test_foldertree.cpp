// The folder tree: its build order for a seeded disk, its indexes, presses and the slots that
// keep it in step with the file pane and the move worker.
#include "DiskSeed.h"
#include "DrawnText.h"
#include "QMoveFileTreeWidget.h"
#include "RZFolderTree.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QMenu>

using namespace rztest;

namespace {

// "name(child, child)" for an item and its subtree.
QString Shape(QTreeWidgetItem* item)
{
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << Shape(item->child(i));
    return text + "(" + children.join(", ") + ")";
}

void Press(RZFolderTree& tree, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect rect = tree.visualItemRect(item);
    QTest::mousePress(tree.viewport(), button, {}, rect.center());
    QTest::mouseRelease(tree.viewport(), button, {}, rect.center());
}

void DoubleClick(RZFolderTree& tree, QTreeWidgetItem* item)
{
    const QPoint pos = tree.visualItemRect(item).center();
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, tree.viewport()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &event);
}

}  // namespace

class FolderTreeTest : public QObject {
    Q_OBJECT

private slots:
    void buildOrder()
    {
        SeedDisk({Folder("2", "0", "two"), Folder("3", "2", "three"), Folder("1", "2", "one"),
                  Folder("10", "0", "ten"), Folder("9", "0", "nine"), Folder("15", "10", "fifteen"),
                  Folder("11", "10", "eleven"), Folder("05", "10", "zero-five"), File("4", "2", "file.txt"),
                  Folder("5", "77", "orphan"), Folder("20", "21", "loop-a"), Folder("21", "20", "loop-b"),
                  Folder("30", "30", "self")});
        RZFolderTree tree;
        tree.FreshAll();
        QCOMPARE(tree.topLevelItemCount(), 3);
        QCOMPARE(tree.topLevelItem(1)->text(0), QString("回收站"));
        QCOMPARE(tree.topLevelItem(2)->text(0), QString("热门文件"));
        // Under a folder: ids after its own first, then the ones before, each in text order.
        QCOMPARE(Shape(tree.GetRootItem()),
                 QString("我的Rezmo(ten(eleven, fifteen, zero-five), two(three, one), nine)"));
        QVERIFY(tree.GetRootItem()->isExpanded());
        QVERIFY(!tree.ItemOfFolder("5"));
        QVERIFY(!tree.ItemOfFolder("20"));
        QVERIFY(!tree.ItemOfFolder("30"));
        QVERIFY(!tree.ItemOfFolder("4"));
        QCOMPARE(tree.FolderOfItem(tree.ItemOfFolder("11")), QString("11"));
        QCOMPARE(tree.FolderOfItem(tree.GetRootItem()), QString("0"));
        QVERIFY(tree.GetRootItem()->flags() & Qt::ItemIsEditable);
    }

    void bigDisk()
    {
        const int parents = qEnvironmentVariableIsSet("REZMO_SANITIZED") ? 30 : 100;
        const int perParent = 99;
        std::vector<FileInfo> folders;
        // Parents "p###" sort after their children "c###-##", so every child waits a pass.
        for (int p = 0; p < parents; ++p) {
            const QString parentId = QString("p%1").arg(p, 3, 10, QChar('0'));
            folders.push_back(Folder(parentId, "0", parentId));
            for (int c = perParent - 1; c >= 0; --c) {
                const QString id = QString("c%1-%2").arg(p, 3, 10, QChar('0')).arg(c, 2, 10, QChar('0'));
                folders.push_back(Folder(id, parentId, id));
            }
        }
        SeedDisk(folders);
        RZFolderTree tree;
        tree.FreshAll();
        QCOMPARE(tree.GetRootItem()->childCount(), parents);
        QTreeWidgetItem* last = tree.ItemOfFolder(QString("p%1").arg(parents - 1, 3, 10, QChar('0')));
        QCOMPARE(last->childCount(), perParent);
        QCOMPARE(last->child(0)->text(0), QString("c%1-00").arg(parents - 1, 3, 10, QChar('0')));
    }

    void pressesEmitWhatToShow()
    {
        SeedDisk({Folder("2", "0", "two"), Folder("3", "2", "three")});
        RZFolderTree tree;
        tree.resize(300, 400);
        tree.FreshAll();
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy click(&tree, &RZFolderTree::FolderClick);

        QTreeWidgetItem* two = tree.ItemOfFolder("2");
        QVERIFY(!two->isExpanded());
        Press(tree, two);
        QVERIFY(two->isExpanded());
        Press(tree, two);  // a second press on the text never collapses
        QVERIFY(two->isExpanded());
        Press(tree, tree.GetRootItem());
        Press(tree, tree.GetRecycleItem());
        Press(tree, tree.GetHotFilesItem());
        {
            rztest::PopupDriver menu([](QMenu*) {});
            Press(tree, two, Qt::RightButton);  // the menu's business, not a click
            QCOMPARE(menu.Driven(), 1);
        }
        QStringList values;
        for (const QList<QVariant>& args : click)
            values << args.at(0).toString();
        QCOMPARE(values, QStringList({"2", "2", "0", "回收站", "热门文件"}));

        // The double click itself: only folders and the root answer.
        click.clear();
        for (QTreeWidgetItem* item : {tree.GetRecycleItem(), tree.GetHotFilesItem(), tree.ItemOfFolder("3"),
                                      tree.GetRootItem()})
            DoubleClick(tree, item);
        QCOMPARE(click.count(), 2);
        QCOMPARE(click.at(0).at(0).toString(), QString("3"));
        QCOMPARE(click.at(1).at(0).toString(), QString("0"));
    }

    // A name is drawn whole in every state of its item, the pointer on the selected one
    // too, in the main window's tree and in the move dialog's.
    void namesDrawnWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QString("空文件夹");
        QTest::newRow("latin") << QString("Documents");
        QTest::newRow("wider than the tree") << QString("一个名字很长很长很长很长很长很长很长很长很长的文件夹");
    }

    void namesDrawnWhole()
    {
        QFETCH(QString, name);
        SeedDisk({Folder("2", "0", name), Folder("3", "2", "child")});
        DrawProbe<RZFolderTree> tree;
        tree.FreshAll();
        DrawProbe<QMoveFileTreeWidget> moveTree;
        moveTree.expandAll();
        using S = QStyle::StateFlag;
        const QStyle::State states[] = {S::State_None, S::State_Selected, S::State_MouseOver,
                                        S::State_Selected | S::State_MouseOver};
        for (QTreeWidget* view : std::initializer_list<QTreeWidget*>{&tree, &moveTree}) {
            view->resize(200, 400);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
        }
        for (QStyle::State state : states) {
            const QString where = QString("state %1: ").arg(int(state));
            const QString drawn = tree.DrawnText(tree.ItemOfFolder("2"), state);
            QVERIFY2(drawn == name, qPrintable(where + drawn));
            const QString moveDrawn = moveTree.DrawnText(moveTree.ItemOf("2"), state);
            QVERIFY2(moveDrawn == name, qPrintable("move dialog " + where + moveDrawn));
        }
    }

    void freshAllAndClearAll()
    {
        SeedDisk({Folder("2", "0", "two")});
        CRZDataMgr::InitInstance()->SetCurrentDirID("2");
        RZFolderTree tree;
        QSignalSpy click(&tree, &RZFolderTree::FolderClick);
        tree.FreshAll();
        QCOMPARE(click.takeFirst().at(0).toString(), QString("2"));
        tree.ClearAll();
        QCOMPARE(click.takeFirst().at(0).toString(), QString("0"));
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), QString("0"));
        tree.FreshAll();
        QCOMPARE(tree.GetRootItem()->childCount(), 1);  // rebuilt, not doubled
    }

    void addRenameDeleteMove()
    {
        SeedDisk({Folder("2", "0", "two"), Folder("3", "2", "three"), Folder("4", "3", "four"),
                  Folder("6", "0", "six"), File("8", "2", "f.txt")});
        RZFolderTree tree;
        tree.FreshAll();

        // A new folder whose record carries a path shows the last part; unknown ids change nothing.
        CRZDataMgr::InitInstance()->AddFileInfo("5", "2", Folder("5", "2", "a/b/new"));
        tree.SlotFolderAdd("5", "2");
        tree.SlotFolderAdd("404", "2");
        tree.SlotFolderAdd("6", "999");
        QCOMPARE(Shape(tree.GetRootItem()), QString("我的Rezmo(two(three(four), new), six)"));

        tree.SlotFolderReName("3", "<i>drei</i>");
        tree.SlotFolderReName("404", "x");
        QCOMPARE(tree.ItemOfFolder("3")->text(0), QString("<i>drei</i>"));

        // Moving to the root appends; moving into its own subtree is refused.
        tree.SlotFolderMove("3", "2", "0");
        QCOMPARE(Shape(tree.GetRootItem()), QString("我的Rezmo(two(new), six, <i>drei</i>(four))"));
        tree.SlotFolderMove("3", "0", "4");
        QCOMPARE(tree.ItemOfFolder("3")->parent(), tree.GetRootItem());
        // A move the tree does not make leaves the record's parent with the item's.
        FileInfo record;
        tree.SlotFolderMove("6", "2", "3");  // wrong old parent: stays
        QCOMPARE(tree.ItemOfFolder("6")->parent(), tree.GetRootItem());
        QVERIFY(tree.RecordOfItem(tree.ItemOfFolder("6"), record));
        QCOMPARE(record.pid, QString("0"));
        tree.SlotFolderMove("3", "0", "4");
        QVERIFY(tree.RecordOfItem(tree.ItemOfFolder("3"), record));
        QCOMPARE(record.pid, QString("0"));
        tree.SlotFolderMove("6", "0", "3");
        QCOMPARE(tree.ItemOfFolder("6")->parent(), tree.ItemOfFolder("3"));
        QVERIFY(tree.RecordOfItem(tree.ItemOfFolder("6"), record));
        QCOMPARE(record.pid, QString("3"));

        // Deleting a folder takes its subtree and its index entries; file ids are ignored.
        tree.SlotFoldersDel({"8", "3"});
        QCOMPARE(Shape(tree.GetRootItem()), QString("我的Rezmo(two(new))"));
        QVERIFY(!tree.ItemOfFolder("3"));
        QVERIFY(!tree.ItemOfFolder("4"));
        QVERIFY(!tree.ItemOfFolder("6"));
        QVERIFY(tree.ItemOfFolder("5"));
    }
};

RZ_TEST_MAIN(FolderTreeTest)
#include "test_foldertree.moc"
