// New folder, rename and delete from the row view, against the stand-in service: the requests
// sent, the service's answers, and what the rows, the disk model and the folder tree show.
#include "MenuTexts.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZPaneWindow.h"
#include "RZResultCodes.h"
#include "RZTreeView.h"
#include "SignedIn.h"
#include "SignedInWindow.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

using namespace rztest;
using rzresult::kNameTaken;
using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

namespace {

// The window a pane sits in, with the folder tree, as the main window has them.
class TreeWindow : public RZPaneWindow {
public:
    // Of all the window hooks, only FolderTree gives anything back: the tree it was made with. The
    // others do nothing, and FileView returns nullptr.
    explicit TreeWindow(RZFolderTree* tree) : tree(tree) {}
    void SetSelFileInfo(const QString&) override {}
    void ReportTreeLoad() override {}
    RZFolderTree* FolderTree() const override { return tree; }
    RZBrowserPane* FileView() const override { return nullptr; }
    void ShowIconMessage(QString, QString) override {}
    void SetUseSpaceInfo() override {}

private:
    RZFolderTree* tree;
};

}  // namespace

// Each test gets a new case folder on the service and a new pane and tree. The three signal
// connections carry the pane's folder adds, deletes and renames to the tree.
class FileActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;
    std::string uid;
    // Holds the id the service returned for the folder. Requests and the model use it as the
    // parent id, and its name is "case" and the number.
    QString caseFolder;  // every test works in a fresh folder of its own
    int caseNumber = 0;

    std::unique_ptr<RZFileView> pane;
    std::unique_ptr<RZFolderTree> tree;
    std::unique_ptr<TreeWindow> paneWindow;  // only where a case gives the pane one

    RZTreeView* rows() const { return pane->GetRowView(); }
    QAbstractItemModel* rowModel() const { return rows()->model(); }

    // Loads the model from the service and shows the case folder in rows.
    void Reload()
    {
        // The model's maps are cleared first, so records from an earlier test or load do not stay.
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        // LoadServerDisk must return 1. Because this helper returns void, a failed QCOMPARE leaves
        // only the helper, and the calling test runs on.
        QCOMPARE(rztest::LoadServerDisk(), 1);
        tree->FreshAll();
        pane->SlotFolderClick(caseFolder);
    }

    QPoint RowPoint(const QString& name, int column = 0) const
    {
        const int row = RowOf(rowModel(), name);
        // The centre of the cell's visual rectangle, so presses and menus land on that row and
        // column.
        return rows()->visualRect(rowModel()->index(row, column)).center();
    }

    void Select(const QStringList& names)
    {
        // Clearing first makes the selection exactly the given names, each selected as a whole
        // row.
        rows()->clearSelection();
        for (const QString& name : names)
            rows()->selectionModel()->select(rowModel()->index(RowOf(rowModel(), name), 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Opens the rename editor from the menu of the row's given column, types, and commits it
    // by a press on empty space, as a user does.
    void RenameRow(const QString& name, const QString& typed, int column = 0)
    {
        Select({name});  // a right press selects the row it hits
        QMenu* menu = rows()->BuildMenu(RowPoint(name, column));
        QAction* rename = MenuItem(menu, "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(rows()->GetEditor());
        QVERIFY(editor);
        editor->setText(typed);
        // A point near the bottom left of the viewport. The next check makes sure no row reaches
        // it, which holds while the case folder has only a few rows.
        const QPoint empty(5, rows()->viewport()->height() - 5);
        QVERIFY(!rows()->indexAt(empty).isValid());
        QTest::mousePress(rows()->viewport(), Qt::LeftButton, {}, empty);
        // The press outside the editor commits the text, and the editor must be gone afterwards.
        QVERIFY(!rows()->GetEditor());
    }

    FileInfo Record(const std::string& id)
    {
        FileInfo info;
        // The result of GetFileInfo is ignored, so an unknown id gives back whatever info holds
        // after the call.
        CRZDataMgr::InitInstance()->GetFileInfo(QString::fromStdString(id), info);
        return info;
    }

private slots:
    void initTestCase()
    {
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        // An expired token is renewed with the remembered account.
        QCOMPARE(SignedIn::signIn(*service), 0);
        uid = service->uid().toStdString();
    }

    void init()
    {
        (*service)->clearFaults();
        // The case folder is created under the folder with id "0", and its id is kept.
        caseFolder = QString::fromStdString((*service)->addFolder(uid, "0", "case" + std::to_string(++caseNumber)));
        QVERIFY(!caseFolder.isEmpty());
        pane = std::make_unique<RZFileView>();
        tree = std::make_unique<RZFolderTree>();
        connect(pane.get(), &RZFileView::SigFolderAdd, tree.get(), &RZFolderTree::SlotFolderAdd);
        connect(pane.get(), &RZFileView::SigFolderDel, tree.get(), &RZFolderTree::SlotFoldersDel);
        connect(pane.get(), &RZFileView::SigFolderReName, tree.get(), &RZFolderTree::SlotFolderReName);
        pane->resize(900, 700);
        pane->show();
        // Visual rectangles and mouse presses need the window to be shown on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    }

    void cleanup()
    {
        (*service)->releaseGate();
        tree.reset();
        pane.reset();
        // The window given to the pane goes only after the pane itself.
        paneWindow.reset();
    }

    void newFolder_data()
    {
        QTest::addColumn<int>("result");
        QTest::newRow("created") << 0;
        QTest::newRow("name taken") << kNameTaken;
        QTest::newRow("no usable answer") << kNoAnswer;
        QTest::newRow("token expired") << kTokenExpired;
    }
    void newFolder()
    {
        QFETCH(int, result);
        const std::string dir = caseFolder.toStdString();
        (*service)->addFolder(uid, dir, "新建文件夹");
        (*service)->addFolder(uid, dir, "新建文件夹(1)");
        (*service)->addFolder(uid, dir, "新建文件夹(3)");
        Reload();
        QCOMPARE(rowModel()->rowCount(), 3);
        if (result != 0)
            (*service)->setFault("dir/create_dir", FaultFor(result));
        (*service)->clearLog();

        // The menu is built over empty space: new folder is offered, and delete is disabled with
        // nothing under the point.
        QMenu* menu = rows()->BuildMenu(QPoint(5, rows()->viewport()->height() - 5));
        QAction* add = MenuItem(menu, "新建文件夹");
        QVERIFY(add && add->isEnabled());
        QVERIFY(!MenuItem(menu, "删除")->isEnabled());
        add->trigger();

        const auto sent = (*service)->requests("dir/create_dir");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], "create_name"), QString("新建文件夹(2)"));
        QCOMPARE(Part(sent[0], "parent_name"), QString("case%1").arg(caseNumber));
        QCOMPARE(Part(sent[0], "parent_id"), caseFolder);

        const bool created = result == 0;
        // In its place among the folders, which come first.
        QCOMPARE(RowOf(rowModel(), "新建文件夹(2)") >= 0, created);
        if (created)
            QVERIFY(rowModel()->index(RowOf(rowModel(), "新建文件夹(2)") - 1, 0).data().toString().startsWith("新建文件夹"));
        // The row model, the model's children and the tree item must all show the same count, and
        // only a success adds one.
        QCOMPARE(rowModel()->rowCount(), created ? 4 : 3);
        std::vector<QString> children;
        CRZDataMgr::InitInstance()->GetDirFiles(caseFolder, children);
        QCOMPARE(children.size(), size_t(created ? 4 : 3));
        QTreeWidgetItem* folderItem = tree->ItemOfFolder(caseFolder);
        QCOMPARE(folderItem->childCount(), created ? 4 : 3);
        if (created) {
            // The new folder's id is the last of the case folder's children.
            const QString newId = children.back();
            QCOMPARE(tree->ItemOfFolder(newId)->text(0), QString("新建文件夹(2)"));
            QVERIFY(Record(newId.toStdString()).isDir);
            QVERIFY((*service)->disk(uid).folder(dir, "新建文件夹(2)"));
        }
    }

    void newFolderNameIsFreeInTheShownFolder()
    {
        const std::string dir = caseFolder.toStdString();
        (*service)->addFolder(uid, dir, "新建文件夹(1)");
        (*service)->addFolder(uid, "0", "新建文件夹");  // elsewhere: does not count
        Reload();
        rows()->BuildMenu(QPoint(5, rows()->viewport()->height() - 5));
        // GetMenu returns the menu that BuildMenu just made.
        MenuItem(rows()->GetMenu(), "新建文件夹")->trigger();
        QCOMPARE(Part((*service)->requests("dir/create_dir").back(), "create_name"), QString("新建文件夹"));
    }

    void rename_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("result");
        QTest::newRow("folder, renamed") << true << 0;
        QTest::newRow("folder, name taken") << true << kNameTaken;
        QTest::newRow("folder, no usable answer") << true << kNoAnswer;
        QTest::newRow("folder, token expired") << true << kTokenExpired;
        QTest::newRow("file, renamed") << false << 0;
        QTest::newRow("file, name taken") << false << kNameTaken;
        // Files have no row for a missing answer.
        QTest::newRow("file, token expired") << false << kTokenExpired;
    }
    void rename()
    {
        QFETCH(bool, folder);
        QFETCH(int, result);
        const std::string dir = caseFolder.toStdString();
        const std::string id = folder ? (*service)->addFolder(uid, dir, "old") : (*service)->addFile(uid, dir, "old.txt", "abc");
        const QString oldName = folder ? "old" : "old.txt";
        Reload();
        if (result != 0)
            (*service)->setFault(folder ? "dir/rename_dir" : "file/rename_file", FaultFor(result));
        (*service)->clearLog();

        // Answers one notice and keeps the text of each notice shown.
        ModalAnswerer notices(1);
        // The markup in the new name is sent and shown as plain text.
        RenameRow(oldName, "<b>new", 3);  // a press on the time column renames the row too

        const auto sent = (*service)->requests(folder ? "dir/rename_dir" : "file/rename_file");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], folder ? "dir_id" : "fid"), QString::fromStdString(id));
        QCOMPARE(Part(sent[0], "new_name"), QString("<b>new"));

        const bool renamed = result == 0;
        const QString shown = renamed ? "<b>new" : oldName;
        QCOMPARE(notices.shown.size(), renamed ? 0 : 1);
        // The only row shows the new name after a success and the old name after any failure.
        QCOMPARE(RowOf(rowModel(), shown), 0);
        QCOMPARE(Record(id).name, shown);
        if (!renamed)
            QVERIFY2(notices.shown[0].contains("相同文件名或者名称不合法"), qPrintable(notices.shown[0]));
        // The rows must be usable again once the answer has been handled.
        QVERIFY(rows()->isEnabled());
        if (folder) {
            QCOMPARE(tree->ItemOfFolder(QString::fromStdString(id))->text(0), shown);
            QCOMPARE(rowModel()->index(0, 2).data().toString(), QString("文件夹"));
        } else {
            // "<b>new" has no dot, so a renamed file's type reads "文件", while the old name keeps
            // "txt"; the tooltip says the same.
            QCOMPARE(rowModel()->index(0, 2).data().toString(), renamed ? QString("文件") : QString("txt"));
            const QString tip = rowModel()->index(0, 0).data(Qt::ToolTipRole).toString();
            QVERIFY2(tip.contains(renamed ? "类型: 文件" : "类型: txt"), qPrintable(tip));
            QVERIFY2(tip.contains("文件名: " + shown), qPrintable(tip));
        }
    }

    // The pane goes, and its views with it, while the service renames: the model and the tree
    // still take the name the service gave.
    void renameWhoseViewHasGone_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("file") << false;
    }
    void renameWhoseViewHasGone()
    {
        QFETCH(bool, folder);
        const std::string dir = caseFolder.toStdString();
        const std::string id = folder ? (*service)->addFolder(uid, dir, "old") : (*service)->addFile(uid, dir, "old.txt", "abc");
        const QString oldName = folder ? "old" : "old.txt";
        Reload();
        paneWindow = std::make_unique<TreeWindow>(tree.get());
        // With a main window the pane reaches the folder tree through it.
        pane->SetMainWidget(paneWindow.get());
        pane->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane.get()));
        (*service)->setFault(folder ? "dir/rename_dir" : "file/rename_file", rzdev::Fault::of(rzdev::Fault::Stall, 1));
        (*service)->clearLog();

        Select({oldName});
        QAction* rename = MenuItem(rows()->BuildMenu(RowPoint(oldName)), "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        // Kept as a QPointer because the editor is destroyed with the pane before the test ends.
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(rows()->GetEditor());
        QVERIFY(editor);
        editor->setText("new");
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTimer closer;  // once the request waits at the gate, the pane goes, then the answer comes
        connect(&closer, &QTimer::timeout, [&] {
            // Polls every 5 ms without waiting, so the pane is destroyed only once the request is
            // held.
            if (!(*service)->waitGateReached(0))
                return;
            closer.stop();
            pane.reset();
            (*service)->releaseGate();
        });
        closer.start(5);
        editor->clearFocus();  // a loss of focus renames, a turn later
        // The wait ends when the pane is gone and RZGuiWait no longer waits; the extra
        // processEvents runs work that is still posted.
        QTRY_VERIFY(!pane && !RZGuiWait::Waiting());
        QCoreApplication::processEvents();

        QCOMPARE((*service)->requestCount(folder ? "dir/rename_dir" : "file/rename_file"), 1);
        const rzdev::DiskState disk = (*service)->disk(uid);
        QVERIFY(folder ? disk.folder(dir, "new") != nullptr : disk.file(dir, "new") != nullptr);
        QCOMPARE(Record(id).name, QString("new"));
        QString byPath;
        // The new name must also be found by its path in the case folder.
        QVERIFY(CRZDataMgr::InitInstance()->GetIDFromPath(QString("/case%1/new").arg(caseNumber), byPath));
        if (folder)
            QCOMPARE(tree->ItemOfFolder(QString::fromStdString(id))->text(0), QString("new"));
    }

    void renameTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");  // empty: nothing is sent
        QTest::addColumn<QString>("type");
        // 116 characters plus ".txt" make 120; cut to 100 characters the extension is lost, so the
        // type becomes "文件".
        const QString long120 = QString(116, QChar('n')) + ".txt";
        QTest::newRow("unchanged") << "a.txt" << "" << "txt";
        QTest::newRow("cut to 100") << long120 << long120.left(100) << "文件";
        QTest::newRow("line breaks removed") << "b\r\n.doc" << "b.doc" << "doc";
        // With the break removed the name equals the current one, yet one request is still sent.
        QTest::newRow("only line breaks differ") << "a.t\nxt" << "a.txt" << "txt";
        // A name ending in a dot has an empty type.
        QTest::newRow("ends with a dot") << "c." << "c." << "";
    }
    void renameTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, type);
        (*service)->addFile(uid, caseFolder.toStdString(), "a.txt", "abc");
        Reload();
        (*service)->clearLog();
        RenameRow("a.txt", typed);
        const auto requests = (*service)->requests("file/rename_file");
        QCOMPARE(requests.size(), size_t(sent.isEmpty() ? 0 : 1));
        const QString shown = sent.isEmpty() ? "a.txt" : sent;
        if (!sent.isEmpty())
            QCOMPARE(Part(requests[0], "new_name"), sent);
        QCOMPARE(rowModel()->index(0, 0).data().toString(), shown);
        QCOMPARE(rowModel()->index(0, 2).data().toString(), type);
    }

    // The editor stays safe when the rows are rebuilt under it.
    void rebuildUnderOpenEditor()
    {
        (*service)->addFile(uid, caseFolder.toStdString(), "a.txt", "abc");
        Reload();
        (*service)->clearLog();
        Select({"a.txt"});
        MenuItem(rows()->BuildMenu(RowPoint("a.txt")), "改名")->trigger();
        QVERIFY(rows()->GetEditor());
        // FreshShow rebuilds the rows while the editor is open; the current item must be cleared
        // and the editor must close.
        pane->FreshShow();
        QVERIFY(!rows()->CurItem());
        QTRY_VERIFY(!rows()->GetEditor());
        QTest::mousePress(rows()->viewport(), Qt::LeftButton, {}, QPoint(5, rows()->viewport()->height() - 5));
        // A later press on empty space must not send a rename for the closed editor.
        QCOMPARE((*service)->requestCount("file/rename_file"), 0);
        QCOMPARE(RowOf(rowModel(), "a.txt"), 0);
    }

    void deleteItems_data()
    {
        QTest::addColumn<int>("folderResult");
        QTest::addColumn<int>("fileResult");
        QTest::newRow("both deleted") << 0 << 0;
        // Only the folder delete gets a fault result, so only the file goes.
        QTest::newRow("only the file") << 6 << 0;
        QTest::newRow("only the folder") << 0 << kNoAnswer;
        QTest::newRow("token expired") << kTokenExpired << kTokenExpired;
    }
    void deleteItems()
    {
        QFETCH(int, folderResult);
        QFETCH(int, fileResult);
        const std::string dir = caseFolder.toStdString();
        const QString folderId = QString::fromStdString((*service)->addFolder(uid, dir, "sub"));
        (*service)->addFolder(uid, folderId.toStdString(), "inner");
        const QString fileId = QString::fromStdString((*service)->addFile(uid, dir, "f.txt", "abc"));
        (*service)->addFile(uid, dir, "keep.txt", "abc");
        Reload();
        if (folderResult != 0)
            (*service)->setFault("dir/delete_dir", FaultFor(folderResult));
        if (fileResult != 0)
            (*service)->setFault("file/delete_file", FaultFor(fileResult));
        (*service)->clearLog();

        Select({"sub", "f.txt"});
        QSignalSpy toTree(pane.get(), &RZFileView::SigFolderDel);
        // Answers the one confirmation, so the delete goes ahead.
        ModalAnswerer answers(1);
        rows()->BuildMenu(RowPoint("f.txt"));
        MenuItem(rows()->GetMenu(), "删除")->trigger();
        QCOMPARE(answers.shown.size(), 1);
        QVERIFY(answers.shown[0].contains("是否删除选中文件到回收站?"));

        // Both requests are sent whatever the other one's answer.
        QCOMPARE(Part((*service)->requests("dir/delete_dir").at(0), "dir_id"), folderId);
        QCOMPARE(Part((*service)->requests("file/delete_file").at(0), "fid"), fileId);

        QStringList expected{"keep.txt"};
        if (fileResult != 0)
            expected.prepend("f.txt");
        if (folderResult != 0)
            expected.append("sub");
        // Both lists are sorted, because only which rows stay is checked, not their order.
        QStringList shownRows = Names(rowModel());
        shownRows.sort();
        expected.sort();
        QCOMPARE(shownRows, expected);

        FileInfo ignored;
        // GetFileInfo returns true only while the record is still in the model, which must be only
        // after a failure.
        QCOMPARE(CRZDataMgr::InitInstance()->GetFileInfo(folderId, ignored), folderResult != 0);
        QCOMPARE(CRZDataMgr::InitInstance()->GetFileInfo(fileId, ignored), fileResult != 0);
        // The tree hears only of what the service really deleted.
        QCOMPARE(tree->ItemOfFolder(folderId) != nullptr, folderResult != 0);
        // A single signal carries the ids of everything the service deleted, sorted.
        QCOMPARE(toTree.count(), 1);
        const auto told = toTree.at(0).at(0).value<std::vector<QString>>();
        std::vector<QString> deleted;
        if (folderResult == 0)
            deleted.push_back(folderId);
        if (fileResult == 0)
            deleted.push_back(fileId);
        std::sort(deleted.begin(), deleted.end());
        QCOMPARE(told, deleted);
    }

    void deleteCancelledSendsNothing()
    {
        (*service)->addFile(uid, caseFolder.toStdString(), "f.txt", "abc");
        Reload();
        (*service)->clearLog();
        Select({"f.txt"});
        // Answering with 0 declines the confirmation, so no request may go out and the row stays.
        ModalAnswerer answers(0);
        rows()->BuildMenu(RowPoint("f.txt"));
        MenuItem(rows()->GetMenu(), "删除")->trigger();
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE((*service)->requestCount("file/delete_file"), 0);
        QCOMPARE(RowOf(rowModel(), "f.txt"), 0);
    }
};

// RZ_TEST_MAIN runs the slots of FileActionsTest as a test program.
RZ_TEST_MAIN(FileActionsTest)
#include "test_fileactions.moc"
