// The main window's own calls on the service, each held at the stand-in until the test lets it
// go: the window keeps running its timers meanwhile, the gear, the tool bar and keys used in
// that time do nothing then or later, and once the answer is in the rows, the folder tree, the
// model and the messages are what the call brings. What queued work does meanwhile (a listing
// of the rows, a rebuild of the tree, a change of folder) leaves the call acting on its item,
// found again, or on nothing when it has gone.
#include "DiskSeed.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "QRZToolBarWidget.h"
#include "QWaitMessageWidget.h"
#include "DragLabel.h"
#include "MenuTexts.h"
#include "RZFileContolMessageDlg.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZListView.h"
#include "RZShareFileDlg.h"
#include "RZShareUrlCopyWidget.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace rztest;

namespace {

const char kListing[] = "dir/getlist";

// Answers every modal box of a call: the delete questions with OK (their texts kept), the move
// dialog with the folder T, the share dialog closed once its link was read.
struct Boxes {
    QStringList texts;
    QString moveTarget;
    QString sharedLink;
    int shareDialogs = 0;
    rztest::ModalDriver<QDialog> driver{[this](QDialog* box) {
        if (auto* move = qobject_cast<QMoveFileDlg*>(box)) {
            if (QTreeWidgetItem* item = move->Tree()->ItemOf(moveTarget)) {
                item->setSelected(true);
                move->accept();
            } else {
                move->reject();
            }
            return;
        }
        if (auto* share = qobject_cast<RZShareFileDlg*>(box)) {
            ++shareDialogs;
            if (auto* line = share->UrlPage()->findChild<QLineEdit*>("lineEdit"))
                sharedLink = line->text();
            share->reject();
            return;
        }
        QStringList labels;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels << label->text();
        texts << labels.join(' ');
        box->done(1);
    }};
};

}  // namespace

class HeldCallsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    rzdev::DevServer& server() { return f.server(); }
    CRZDataMgr* model() { return CRZDataMgr::InitInstance(); }
    QString fileA, fileB, folderF, folderT;

    QString NameInModel(const QString& id)
    {
        FileInfo record;
        return model()->GetFileInfo(id, record) ? record.name : QString();
    }
    QString PidInModel(const QString& id)
    {
        FileInfo record;
        return model()->GetFileInfo(id, record) ? record.pid : QString();
    }
    QStringList IconNames() const { return Names(f.pane()->GetIconView()->model()); }
    QStringList TreeChildren(const QString& id) const
    {
        QStringList texts;
        QTreeWidgetItem* item = f.tree()->ItemOfFolder(id);
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        texts.sort();
        return texts;
    }

    void Choose(QTreeWidgetItem* item, const QString& entry)
    {
        QVERIFY(item);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        QMenu* menu = f.tree()->BuildMenu(f.tree()->visualItemRect(item).center());
        QAction* action = MenuItem(menu, entry);
        QVERIFY2(action && action->isEnabled(), qPrintable(entry));
        action->trigger();
    }

    // Opens the rename of `name` in the rows (or icons) from its menu, types `typed` and
    // presses Return, which sends it.
    void RenameInView(bool icons, const QString& name, const QString& typed)
    {
        QAbstractItemView* view = icons ? static_cast<QAbstractItemView*>(f.pane()->GetIconView()) : f.rows();
        const int row = RowOf(view->model(), name);
        QVERIFY2(row >= 0, qPrintable(name));
        const QModelIndex cell = view->model()->index(row, 0);
        view->clearSelection();
        view->selectionModel()->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QPoint at = view->visualRect(cell).center();
        QMenu* menu = icons ? f.pane()->GetIconView()->BuildMenu(at) : f.rows()->BuildMenu(at);
        QAction* rename = MenuItem(menu, "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(icons ? f.pane()->GetIconView()->GetEditor() : f.rows()->GetEditor());
        QVERIFY(editor);
        editor->setText(typed);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
    }

    void RenameInTree(const QString& id, const QString& typed)
    {
        QTreeWidgetItem* item = f.tree()->ItemOfFolder(id);
        QVERIFY(item);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        Choose(item, "改名");
        auto* editor = f.tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Runs the call; the first request to `endpoint` is held at the stand-in.
    void Start(const QString& call)
    {
        if (call == "rows rename" || call == "rows rename, name taken")
            RenameInView(false, "a.txt", call == "rows rename" ? "c.txt" : "b.txt");
        else if (call == "icons rename folder") {
            f.pane()->ChangeShowType(ViewShow_Icons);
            RenameInView(true, "F", "G");
        }
        else if (call == "rows new folder")
            MenuItem(f.rows()->BuildMenu(QPoint(5, f.rows()->viewport()->height() - 5)), "新建文件夹")->trigger();
        else if (call == "tree new folder")
            Choose(f.tree()->ItemOfFolder(f.caseFolder), "新建");
        else if (call == "tree delete")
            Choose(f.tree()->ItemOfFolder(folderF), "删除");
        else if (call == "tree rename")
            RenameInTree(folderF, "G");
        else if (call == "tree reload")
            f.tree()->FreshAllOnly();
        else if (call == "full refresh")
            f.pane()->StartFresh();
        else if (call == "pane delete") {
            f.Select({"a.txt", "F"});
            f.pane()->DeleteFiles();
        } else if (call == "pane move") {
            f.Select({"a.txt", "F"});
            f.pane()->MoveServerFiles();
        } else if (call == "share link") {
            f.Select({"a.txt"});
            f.pane()->ShareFile();
        } else {
            QFAIL(qPrintable("no call " + call));
        }
    }

    // What the call leaves once its answer is in.
    void Check(const QString& call, const QString& meanwhile, const Boxes& boxes)
    {
        const rzdev::DiskState disk = server().disk(f.uid);
        const std::string dir = f.caseFolder.toStdString();
        const bool away = meanwhile == "folder left";
        if (call == "rows rename") {
            QVERIFY(disk.file(dir, "c.txt"));
            QCOMPARE(NameInModel(fileA), QString("c.txt"));
            // Rows listed again meanwhile were read before the model knew: the row is found by
            // its id and named anew; a folder left meanwhile shows no row of it.
            if (away) {
                QVERIFY(RowOf(f.rowModel(), QString("case%1").arg(f.caseNumber)) >= 0);
                QVERIFY(RowOf(f.rowModel(), "c.txt") < 0 && RowOf(f.rowModel(), "a.txt") < 0);
            } else {
                QCOMPARE(f.SortedRows(), QStringList({"F", "T", "b.txt", "c.txt"}));
                const int row = RowOf(f.rowModel(), "c.txt");
                QCOMPARE(f.rowModel()->index(row, 2).data().toString(), QString("txt"));
            }
            QCOMPARE(boxes.texts, QStringList());
        } else if (call == "rows rename, name taken") {
            QVERIFY(disk.file(dir, "a.txt"));
            QCOMPARE(NameInModel(fileA), QString("a.txt"));
            QCOMPARE(f.SortedRows(), QStringList({"F", "T", "a.txt", "b.txt"}));
            QCOMPARE(boxes.texts, QStringList{"相同文件名或者名称不合法"});
            QVERIFY(f.rows()->isEnabled());
        } else if (call == "icons rename folder") {
            QVERIFY(disk.folder(dir, "G"));
            QCOMPARE(NameInModel(folderF), QString("G"));
            QVERIFY(IconNames().contains("G") && !IconNames().contains("F"));
            QCOMPARE(f.tree()->ItemOfFolder(folderF)->text(0), QString("G"));
            QCOMPARE(boxes.texts, QStringList());
        } else if (call == "rows new folder" || call == "tree new folder") {
            const rzdev::FolderState* made = disk.folder(dir, "新建文件夹");
            QVERIFY(made);
            const QString id = QString::fromStdString(made->id);
            QCOMPARE(PidInModel(id), f.caseFolder);
            QCOMPARE(TreeChildren(f.caseFolder), QStringList({"F", "T", "新建文件夹"}));
            // The rows show it from their own call; the tree's call leaves them to the next listing.
            QCOMPARE(RowOf(f.rowModel(), "新建文件夹") >= 0, call == "rows new folder");
            QCOMPARE(boxes.texts, QStringList());
        } else if (call == "tree delete") {
            QVERIFY(!disk.folder(dir, "F"));
            QCOMPARE(NameInModel(folderF), QString());
            QVERIFY(!f.tree()->ItemOfFolder(folderF));
            QCOMPARE(TreeChildren(f.caseFolder), QStringList({"T"}));
            QCOMPARE(f.SortedRows(), QStringList({"T", "a.txt", "b.txt"}));  // the parent listed
            QCOMPARE(boxes.texts, QStringList{"是否删除选中文件夹到回收站?"});
        } else if (call == "tree rename") {
            QVERIFY(disk.folder(dir, "G"));
            QCOMPARE(NameInModel(folderF), QString("G"));
            QTreeWidgetItem* item = f.tree()->ItemOfFolder(folderF);
            QVERIFY(item);
            QCOMPARE(item->text(0), QString("G"));
            QCOMPARE(f.SortedRows(), QStringList({"G", "T", "a.txt", "b.txt"}));
            QCOMPARE(boxes.texts, QStringList());
        } else if (call == "tree reload" || call == "full refresh") {
            QCOMPARE(TreeChildren(f.caseFolder), QStringList({"F", "N", "T"}));
            QVERIFY(!NameInModel(QString::fromStdString(disk.folder(dir, "N")->id)).isEmpty());
            // Only the refresh lists the pane again; the reload leaves it as it was.
            QCOMPARE(RowOf(f.rowModel(), "N") >= 0, call == "full refresh");
            QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
            QVERIFY(f.tree()->isEnabled() && f.rows()->isEnabled());
        } else if (call == "pane delete") {
            QVERIFY(!disk.file(dir, "a.txt") && !disk.folder(dir, "F"));
            QCOMPARE(NameInModel(fileA), QString());
            QCOMPARE(NameInModel(folderF), QString());
            QCOMPARE(f.SortedRows(), QStringList({"T", "b.txt"}));
            QVERIFY(!f.tree()->ItemOfFolder(folderF));
            QCOMPARE(boxes.texts, QStringList{"是否删除选中文件到回收站?"});
            QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
        } else if (call == "pane move") {
            const std::string t = folderT.toStdString();
            QVERIFY(disk.file(t, "a.txt") && disk.folder(t, "F"));
            QCOMPARE(PidInModel(fileA), folderT);
            QCOMPARE(PidInModel(folderF), folderT);
            QCOMPARE(f.SortedRows(), QStringList({"T", "b.txt"}));
            QCOMPARE(TreeChildren(folderT), QStringList({"F"}));
            QVERIFY(f.rows()->isEnabled() && f.pane()->GetIconView()->isEnabled());
            QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
            QCOMPARE(f.messageTexts(), QStringList());
        } else if (call == "share link") {
            QCOMPARE(boxes.shareDialogs, 1);
            QVERIFY2(boxes.sharedLink.startsWith("http"), qPrintable(boxes.sharedLink));
        }
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        const SignedInWindow::CaseItems items = f.NewCaseWithItems();
        fileA = items.fileA;
        fileB = items.fileB;
        folderF = items.folderF;
        folderT = items.folderT;
    }

    void cleanup()
    {
        server().releaseGate();
        f.EndCase();
    }

    void heldCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("meanwhile");  // what queued work does while the call is held
        QTest::newRow("rows rename") << "rows rename" << "file/rename_file" << "";
        QTest::newRow("rows rename, rows listed anew") << "rows rename" << "file/rename_file" << "rows listed";
        QTest::newRow("rows rename, folder left") << "rows rename" << "file/rename_file" << "folder left";
        QTest::newRow("rows rename, name taken") << "rows rename, name taken" << "file/rename_file" << "";
        QTest::newRow("icons rename folder") << "icons rename folder" << "dir/rename_dir" << "";
        QTest::newRow("rows new folder") << "rows new folder" << "dir/create_dir" << "";
        QTest::newRow("tree new folder") << "tree new folder" << "dir/create_dir" << "";
        QTest::newRow("tree new folder, tree rebuilt") << "tree new folder" << "dir/create_dir" << "tree rebuilt";
        QTest::newRow("tree delete") << "tree delete" << "dir/delete_dir" << "";
        QTest::newRow("tree delete, tree rebuilt") << "tree delete" << "dir/delete_dir" << "tree rebuilt";
        QTest::newRow("tree rename") << "tree rename" << "dir/rename_dir" << "";
        QTest::newRow("tree rename, tree rebuilt") << "tree rename" << "dir/rename_dir" << "tree rebuilt";
        QTest::newRow("tree reload") << "tree reload" << kListing << "";
        QTest::newRow("full refresh") << "full refresh" << kListing << "";
        QTest::newRow("pane delete") << "pane delete" << "file/delete_file" << "";
        QTest::newRow("pane delete, rows listed anew") << "pane delete" << "file/delete_file" << "rows listed";
        QTest::newRow("pane move") << "pane move" << "file/move_file" << "";
        QTest::newRow("share link") << "share link" << "file/share_file" << "";
    }

    void heldCall()
    {
        QFETCH(QString, call);
        QFETCH(QString, endpoint);
        QFETCH(QString, meanwhile);
        const bool lists = endpoint == kListing;
        if (lists)
            server().addFolder(f.uid, f.caseFolder.toStdString(), "N");  // what the walk brings
        server().setFault(endpoint.toStdString(), rzdev::Fault::of(rzdev::Fault::Stall, 1));

        Boxes boxes;
        boxes.moveTarget = folderT;
        int popups = 0, gearMenus = 0;
        rztest::PopupDriver menus([&](QMenu*) { ++popups; });
        QLabel* gear = f.window->findChild<QLabel*>("label_Set");
        QVERIFY(gear && f.pane()->GetToolBar()->Button("刷新"));

        // The window's own timer: it ticks while the call is held, and the user's input is made
        // once it has ticked a few times there, before the stand-in lets the call go.
        int ticks = 0, ticksHeld = -1, ticksAtRelease = -1;
        bool waitingWhenHeld = false;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            if (ticksHeld < 0 && server().waitGateReached(0)) {
                ticksHeld = ticks;
                waitingWhenHeld = RZGuiWait::Waiting();
                if (meanwhile == "rows listed")
                    f.pane()->SlotFolderClick(f.caseFolder);
                else if (meanwhile == "folder left")
                    f.pane()->SlotFolderClick("0");
                else if (meanwhile == "tree rebuilt")
                    f.tree()->FreshAll();
            }
            if (ticksHeld >= 0 && ticksAtRelease < 0 && ticks - ticksHeld >= 3) {
                // The gear still opens its menu, for its way out; its other items do nothing.
                QTest::mouseClick(gear, Qt::LeftButton);
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* item : menu->actions()) {
                        if (item->text().trimmed() == QStringLiteral("设置"))
                            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                    }
                    gearMenus += menu->isVisible() ? 1 : 0;
                    menu->close();
                }
                // The tool bar's buttons are made anew as the selection changes: taken now.
                DragLabel* refresh = f.pane()->GetToolBar()->Button("刷新");
                QTest::mousePress(refresh, Qt::LeftButton);
                QTest::mouseRelease(refresh, Qt::LeftButton);
                QWidget* view = f.rows()->isVisible() ? static_cast<QWidget*>(f.rows()) : f.pane()->GetIconView();
                QTest::keyClick(view, Qt::Key_Delete);
                QTest::keyClick(view, Qt::Key_F2);
                QTest::keyClicks(view, "zz");
                ticksAtRelease = ticks;
                server().releaseGate();
            }
        });
        ticker.start(5);
        Start(call);
        if (QTest::currentTestFailed())
            return;
        // Some calls come back at once with their reply still to be answered (a queued rename).
        QTRY_VERIFY_WITH_TIMEOUT(ticksAtRelease >= 0 && !RZGuiWait::Waiting(), 15000);
        ticker.stop();
        const int listingsAtReturn = server().requestCount(kListing);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QVERIFY2(waitingWhenHeld, "the call was not waiting while it was held");
        QVERIFY(ticksAtRelease - ticksHeld >= 3);
        QCOMPARE(server().requestCount(endpoint.toStdString()) >= 1, true);
        if (!lists)
            QCOMPARE(server().requestCount(endpoint.toStdString()), 1);
        // The gear's 设置, the refresh button and the keys did nothing, then or later.
        QVERIFY(popups <= gearMenus);
        QCOMPARE(gearMenus, 1);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(server().requestCount(kListing), lists ? listingsAtReturn : 0);
        QVERIFY(!f.rows()->GetEditor() && !f.pane()->GetIconView()->GetEditor());
        Check(call, meanwhile, boxes);
    }
};

RZ_TEST_MAIN(HeldCallsTest)
#include "test_heldcalls.moc"
