// The move-destination dialog: which folders it offers, what it answers for each way of closing
// it, and the strip that drags it.
#include "DiskSeed.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "rztest.h"

#include <QLabel>
#include <QTimer>
#include <set>

using namespace rztest;

namespace {

// "我的Rezmo(A(B) C)": every item with its children in brackets, siblings in order.
QString Outline(QTreeWidgetItem* item)
{
    // Builds the text recursively, so a leaf has no brackets and A holding only B reads "A(B)".
    QString text = item->text(0);
    QStringList kids;
    for (int i = 0; i < item->childCount(); ++i)
        kids << Outline(item->child(i));
    return kids.isEmpty() ? text : text + "(" + kids.join(' ') + ")";
}

// Records "id:pid:name" in the order the service listed them.
std::vector<FileInfo> Folders(const QStringList& lines)
{
    std::vector<FileInfo> records;
    for (const QString& line : lines) {
        // The three fields are the id, the parent id and the name, in that order.
        const QStringList f = line.split(':');
        records.push_back(Folder(f[0], f[1], f[2]));
    }
    return records;
}

std::set<QString> Ids(const QStringList& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

class MoveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void offersTheFoldersOfTheDisk_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QString>("outline");

        // The root item is there even with no folders, so the outline is just its text.
        QTest::newRow("empty disk") << QStringList{} << QStringList{} << "我的Rezmo";
        // C names parent 99, which is never listed, so it is not placed anywhere; "0" is the
        // root's id.
        QTest::newRow("missing parent left out")
            << QStringList{"5:0:A", "6:5:B", "7:99:C"} << QStringList{} << "我的Rezmo(A(B))";
        // "late" (id 7) stays ahead of "early" (id 3): children keep the service's order, sorted
        // neither by id nor by name.
        QTest::newRow("child sorting first comes second")
            << QStringList{"5:0:A", "7:5:late", "3:5:early", "8:0:D"} << QStringList{} << "我的Rezmo(A(late early) D)";
        // A folder cannot go into itself or below it: neither is offered.
        QTest::newRow("moved folder and its subtree")
            << QStringList{"5:0:A", "6:5:B", "7:6:C", "8:0:D", "9:8:E"} << QStringList{"6"} << "我的Rezmo(A D(E))";
        // Excluding both top-level folders also drops B beneath A, which leaves the root alone.
        QTest::newRow("two moved folders")
            << QStringList{"5:0:A", "6:5:B", "8:0:D"} << QStringList{"5", "8"} << "我的Rezmo";
        // An id that matches no folder leaves the outline unchanged.
        QTest::newRow("files' ids change nothing")
            << QStringList{"5:0:A"} << QStringList{"1234"} << "我的Rezmo(A)";
    }
    void offersTheFoldersOfTheDisk()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, excluded);
        QFETCH(QString, outline);
        SeedDisk(Folders(folders));
        QMoveFileDlg dialog(nullptr);
        // ExcludeFolders is called after construction, so this case checks that the tree already
        // built follows it.
        if (!excluded.isEmpty())
            dialog.ExcludeFolders(Ids(excluded));
        QTreeWidget* tree = dialog.Tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(Outline(tree->topLevelItem(0)), outline);
        QVERIFY(tree->topLevelItem(0)->isExpanded());
    }

    void answersByTheLabelPressed_data()
    {
        QTest::addColumn<QString>("selected");  // id of the folder selected, or "root"
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("dirId");

        // Selecting the root answers "0", its id; cancel and close answer nothing and end exec
        // with 0.
        QTest::newRow("OK, root selected") << "root" << "label_OK" << 1 << "0";
        QTest::newRow("OK, folder selected") << "6" << "label_OK" << 1 << "6";
        QTest::newRow("cancel") << "6" << "label_cancel" << 0 << "";
        QTest::newRow("close") << "6" << "label_Close" << 0 << "";
    }
    void answersByTheLabelPressed()
    {
        QFETCH(QString, selected);
        QFETCH(QString, label);
        QFETCH(int, result);
        QFETCH(QString, dirId);
        SeedDisk(Folders({"5:0:A", "6:5:B"}));
        QMoveFileDlg dialog(nullptr);
        auto* tree = dialog.Tree();
        if (selected == "root")
            tree->RootItem()->setSelected(true);
        else if (!selected.isEmpty())
            tree->ItemOf(selected)->setSelected(true);
        auto* target = dialog.findChild<QLabel*>(label);
        QVERIFY(target);
        bool pressed = false;
        // exec() blocks in its own event loop, so the press is queued on a zero-delay timer and
        // runs inside that loop; pressed proves the timer fired before exec returned.
        QTimer::singleShot(0, &dialog, [&] {
            pressed = true;
            QTest::mousePress(target, Qt::LeftButton);  // acts on the press, not the release
        });
        // 1 and 0 are QDialog::Accepted and QDialog::Rejected.
        QCOMPARE(dialog.exec(), result);
        QVERIFY(pressed);
        QCOMPARE(dialog.selectedDirId, dirId);
    }

    // "确定" with no folder chosen is off: a press on it neither closes the dialog nor answers;
    // once the user picks a folder in the tree, it answers that folder.
    void okWaitsForAChoice_data()
    {
        QTest::addColumn<QString>("picked");  // the folder clicked once "确定" was pressed in vain
        QTest::addColumn<QString>("dirId");
        QTest::newRow("a folder") << "A" << "5";
        QTest::newRow("the root") << "我的Rezmo" << "0";
    }
    void okWaitsForAChoice()
    {
        QFETCH(QString, picked);
        QFETCH(QString, dirId);
        SeedDisk(Folders({"5:0:A", "6:5:B"}));
        QMoveFileDlg dialog(nullptr);
        auto* ok = dialog.findChild<QLabel*>("label_OK");
        QVERIFY(ok);
        QTreeWidget* tree = dialog.Tree();
        bool pressedInVain = false;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(!ok->isEnabled());
            QTest::mousePress(ok, Qt::LeftButton);
            // Lets anything the press queued run first, so a deferred close would also show up in
            // the visibility check.
            QCoreApplication::processEvents();
            // Kept in a flag and checked after exec, since a failing QVERIFY inside the lambda
            // only leaves the lambda.
            pressedInVain = dialog.isVisible() && dialog.selectedDirId.isEmpty();
            const QList<QTreeWidgetItem*> found = tree->findItems(picked, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            const QRect at = tree->visualItemRect(found.first());
            // Clicking the centre of the item's rectangle in the viewport selects it the way a
            // user would, and that choice is what enables "确定".
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
            QVERIFY(ok->isEnabled());
            QTest::mousePress(ok, Qt::LeftButton);
        });
        // exec then returns 0 and the comparison below fails, instead of the test waiting forever.
        QTimer::singleShot(5000, &dialog, &QDialog::reject);  // a failed step above leaves it open
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(pressedInVain);
        QCOMPARE(dialog.selectedDirId, dirId);
    }

    void dragsByTheTopStripOnly_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("moves");
        // The strip spans x 0 to 363 and y 0 to 24 inclusive: (363, 24) is inside it, while (364,
        // 10) and (100, 25) fall just outside.
        QTest::newRow("on the strip") << QPoint(100, 10) << true;
        QTest::newRow("last column of the strip") << QPoint(363, 24) << true;
        QTest::newRow("right of the strip") << QPoint(364, 10) << false;
        QTest::newRow("below the strip") << QPoint(100, 25) << false;
    }
    void dragsByTheTopStripOnly()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, moves);
        SeedDisk({});
        QMoveFileDlg dialog(nullptr);
        dialog.move(200, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint before = dialog.pos();
        QTest::mousePress(&dialog, Qt::LeftButton, {}, press);
        // A hand-built move with no button changing but the left button held, carrying both the
        // local point and its global mapping, 30 right and 40 down from the press.
        QMouseEvent drag(QEvent::MouseMove, QPointF(press + QPoint(30, 40)),
                         QPointF(dialog.mapToGlobal(press + QPoint(30, 40))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&dialog, &drag);
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, press + QPoint(30, 40));
        // When the dialog moves, it moves by exactly the drag offset, (30, 40).
        QCOMPARE(dialog.pos(), moves ? before + QPoint(30, 40) : before);
    }
};

RZ_TEST_MAIN(MoveDialogTest)
#include "test_movedialog.moc"
