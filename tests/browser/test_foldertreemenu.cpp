// The folder tree's context menu against the stand-in: the entries per item, and each action
// it offers (new folder, to the bin, inline rename, move, download) with what the service
// answers, what the tree, the model and the queue then hold, and what the user is told.
#include "DiskSeed.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "QToolBarWidgetTop.h"
#include "QRZTaskTabWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileTexts.h"
#include "RZFolderTree.h"
#include "RZHttpMgr.h"
#include "RZLocalPicker.h"
#include "RZReplaceOrKeepDlg.h"
#include "RZTaskViewWidget.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace rztest;

namespace {

QStringList ChildTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// The modal box that comes up next: its label texts and whether the tree was usable meanwhile.
struct BoxSeen {
    explicit BoxSeen(int answer, std::function<void()> meanwhile = {})
        : driver([this, answer, meanwhile](RZFileContolMessageDlg* box) {
              QStringList texts;
              for (QLabel* label : box->findChildren<QLabel*>())
                  texts << label->text();
              shown << texts.join(' ');
              treeEnabled = tree && tree->isEnabled();
              if (meanwhile)
                  meanwhile();
              box->done(answer);
          })
    {
    }
    QStringList shown;
    QPointer<QWidget> tree;
    bool treeEnabled = true;
    rztest::ModalDriver<RZFileContolMessageDlg> driver;
};

}  // namespace

class FolderTreeMenuTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QString picked;  // what the folder panel answers; "" cancels
    int panelsShown = 0;

    rzdev::DevServer& server() { return f.service->server(); }
    RZFolderTree* tree() const { return f.window->FolderTree(); }
    QString Id(const std::string& id) const { return QString::fromStdString(id); }
    QString target() const { return f.service->localDir() + QString("/target%1").arg(f.caseNumber); }

    // A folder's item, with its ancestors expanded so that it can be pressed.
    QString TreeParent(const std::string& id) const
    {
        QTreeWidgetItem* item = tree()->ItemOfFolder(Id(id));
        return item && item->parent() ? tree()->FolderOfItem(item->parent()) : QString();
    }

    QTreeWidgetItem* Item(const std::string& id) const
    {
        QTreeWidgetItem* item = tree()->ItemOfFolder(Id(id));
        for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
            up->setExpanded(true);
        return item;
    }

    // The case folder's tree item, shown and expanded.
    QTreeWidgetItem* CaseItem() const
    {
        QTreeWidgetItem* item = tree()->ItemOfFolder(f.caseFolder);
        if (item)
            item->setExpanded(true);
        return item;
    }

    void Reload()
    {
        f.Relist();
        tree()->FreshAll();
        f.pane()->SlotFolderClick(f.caseFolder);
        server().clearLog();
    }

    // The texts of the menu's entries as a right press on `item` shows them, with "-" before
    // each disabled one; "" when no menu pops up.
    QString MenuOf(QTreeWidgetItem* item)
    {
        tree()->scrollToItem(item);
        QString seen;
        rztest::PopupDriver popup([&seen](QMenu* menu) {
            QStringList entries;
            for (QAction* action : menu->actions()) {
                const bool drawn = !action->icon().pixmap(16).isNull();
                entries << (action->isEnabled() ? "" : "-") + action->text().trimmed() + (drawn ? "" : "(no icon)");
            }
            seen = entries.join(' ');
        });
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, at);
        return seen;
    }

    // Chooses an entry of the item's menu as a user would: the menu's own action fires.
    void Choose(QTreeWidgetItem* item, const QString& entry)
    {
        QMenu* menu = tree()->BuildMenu(tree()->visualItemRect(item).center());
        for (QAction* action : menu->actions()) {
            if (action->text().trimmed() == entry) {
                QVERIFY2(action->isEnabled(), qPrintable(entry));
                action->trigger();
                return;
            }
        }
        QFAIL(qPrintable("no entry " + entry));
    }

    // Starts an inline rename of the item, types `text` and presses Return.
    void RenameTo(QTreeWidgetItem* item, const QString& text)
    {
        Choose(item, "改名");
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), item->text(0));
        editor->setText(text);
        QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!open);
    }

    std::string lastPart(const char* endpoint, const char* field)
    {
        const auto sent = server().requests(endpoint);
        if (sent.empty() || !sent.back().part(field))
            return "<none>";
        return sent.back().part(field)->value;
    }

private slots:
    void initTestCase()
    {
        f.Start();
        RZLocalPicker::SetPickFolder([this](QWidget*, const QString& caption, const QString&) {
            ++panelsShown;
            return caption == QString("请选择下载文件的目标文件夹") ? picked : QString();
        });
    }
    void cleanupTestCase() { RZLocalPicker::SetPickFolder({}); }

    void init()
    {
        QVERIFY(f.NewTransferCase());
        tree()->resize(300, 500);
        Reload();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
        CRZDataMgr::InitInstance()->SetLastSelDownLoadDir(QString());
        picked.clear();
        panelsShown = 0;
    }
    void cleanup()
    {
        f.EndTransferCase();
        server().setMoveGivesNewId(false);
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
    }

    void entriesPerItem_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("entries");
        const QString all = "新建 删除 改名 移动 下载";
        QTest::newRow("a folder") << "folder" << all;
        QTest::newRow("the root") << "root" << "新建 -删除 -改名 -移动 -下载";
        QTest::newRow("the recycle bin") << "bin" << "";
        QTest::newRow("the hot files") << "hot" << "";
    }
    void entriesPerItem()
    {
        QFETCH(QString, item);
        QFETCH(QString, entries);
        QTreeWidgetItem* pressed = item == "folder" ? CaseItem()
                                   : item == "root" ? tree()->GetRootItem()
                                   : item == "bin"  ? tree()->GetRecycleItem()
                                                    : tree()->GetHotFilesItem();
        QCOMPARE(MenuOf(pressed), entries);
        // The texts themselves, blanks included.
        QStringList texts;
        for (QAction* action : tree()->BuildMenu(tree()->visualItemRect(pressed).center())->actions())
            texts << action->text();
        if (!entries.isEmpty())
            QCOMPARE(texts, QStringList({"   新建         ", "   删除         ", "   改名        ", "   移动        ",
                                         "   下载        "}));
        QVERIFY(server().requests().empty());
    }

    void newFolder_data()
    {
        QTest::addColumn<QStringList>("folders");  // already in the case folder
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("answer");       // "0", a code, or "no id"
        QTest::addColumn<QString>("expected");     // the name sent
        QTest::addColumn<bool>("added");
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << "0" << "新建文件夹" << true;
        QTest::newRow("two taken") << QStringList{"新建文件夹", "新建文件夹(1)"} << QStringList{} << "0"
                                   << "新建文件夹(2)" << true;
        // A file of that name counts too: the service would refuse the folder.
        QTest::newRow("a file of that name") << QStringList{} << QStringList{"新建文件夹"} << "0" << "新建文件夹(1)"
                                             << true;
        QTest::newRow("name taken") << QStringList{} << QStringList{} << "6" << "新建文件夹" << false;
        QTest::newRow("no usable answer") << QStringList{} << QStringList{} << "99" << "新建文件夹" << false;
        QTest::newRow("token expired") << QStringList{} << QStringList{} << "702" << "新建文件夹" << false;
        QTest::newRow("success without an id") << QStringList{} << QStringList{} << "no id" << "新建文件夹"
                                               << false;
    }
    void newFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(bool, added);
        const std::string dir = f.caseFolder.toStdString();
        for (const QString& name : folders)
            server().addFolder(f.uid, dir, name.toStdString());
        for (const QString& name : files)
            server().addFile(f.uid, dir, name.toStdString(), "x");
        Reload();
        if (answer == "no id")
            server().setFault("dir/create_dir", rzdev::Fault::raw(R"({"err_code":0,"data":{}})"));
        else if (answer != "0")
            server().setFault("dir/create_dir", FaultFor(answer.toInt()));
        const QStringList before = ChildTexts(CaseItem());

        Choose(CaseItem(), "新建");
        QCOMPARE(server().requestCount("dir/create_dir"), 1);
        QCOMPARE(QString::fromStdString(lastPart("dir/create_dir", "create_name")), expected);
        QCOMPARE(QString::fromStdString(lastPart("dir/create_dir", "parent_name")), QString("case%1").arg(f.caseNumber));
        QCOMPARE(QString::fromStdString(lastPart("dir/create_dir", "parent_id")), f.caseFolder);
        QCOMPARE(ChildTexts(CaseItem()), added ? before + QStringList{expected} : before);
        std::vector<FileInfo> children;
        CRZDataMgr::InitInstance()->GetDirRecords(f.caseFolder, children);
        QCOMPARE(int(children.size()), folders.size() + files.size() + (added ? 1 : 0));
        if (added) {
            const FileInfo& made = children.back();
            QVERIFY(made.isDir);
            QCOMPARE(made.name, expected);
            QCOMPARE(tree()->ItemOfFolder(made.id), CaseItem()->child(CaseItem()->childCount() - 1));
            QVERIFY(server().disk(f.uid).folder(dir, expected.toStdString()));
        }
    }

    void newFolderAtTheRoot()
    {
        Choose(tree()->GetRootItem(), "新建");
        QCOMPARE(lastPart("dir/create_dir", "parent_name"), std::string("我的Rezmo"));
        QCOMPARE(lastPart("dir/create_dir", "parent_id"), std::string("0"));
        const QString name = QString::fromStdString(lastPart("dir/create_dir", "create_name"));
        QVERIFY(name.startsWith("新建文件夹"));
        QCOMPARE(tree()->FindItemByName(tree()->GetRootItem(), name)->parent(), tree()->GetRootItem());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("sent");   // "" when no request goes out
        QTest::addColumn<QString>("shown");  // the item's text afterwards
        const QString long120 = QString("长").repeated(60) + QString("a").repeated(60);
        QTest::newRow("unchanged") << "E" << 0 << "" << "E";
        QTest::newRow("unchanged once cleaned") << "E\n" << 0 << "" << "E";
        QTest::newRow("new name") << "F" << 0 << "F" << "F";
        QTest::newRow("line breaks go") << "a\nb\r" << 0 << "ab" << "ab";
        QTest::newRow("120 characters, 100 sent") << long120 << 0 << long120.left(100) << long120.left(100);
        QTest::newRow("markup is a name") << "<b>粗" << 0 << "<b>粗" << "<b>粗";
        QTest::newRow("refused") << "F" << 6 << "F" << "E";
        QTest::newRow("no usable answer") << "F" << 99 << "F" << "E";
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), "E");
        Reload();
        if (answer != 0)
            server().setFault("dir/rename_dir", FaultFor(answer));
        CRZDataMgr::InitInstance()->SetCurrentDirID(f.caseFolder);
        QSignalSpy clicks(tree(), &RZFolderTree::FolderClick);
        BoxSeen box(1);
        box.tree = tree();

        RenameTo(Item(e), typed);
        QCOMPARE(server().requestCount("dir/rename_dir"), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QCOMPARE(QString::fromStdString(lastPart("dir/rename_dir", "new_name")), sent);
        QCOMPARE(Item(e)->text(0), shown);
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(Id(e), record));
        QCOMPARE(record.name, shown);
        const bool renamed = !sent.isEmpty() && answer == 0;
        // The refusal is told with the tree disabled meanwhile; a success lists the parent again.
        QCOMPARE(box.shown.size(), answer != 0 ? 1 : 0);
        if (answer != 0) {
            QVERIFY(box.shown.front().contains("相同文件名或者名称不合法"));
            QVERIFY(!box.treeEnabled);
        }
        QVERIFY(tree()->isEnabled());
        QCOMPARE(clicks.count(), renamed ? 1 : 0);
        if (renamed) {
            QCOMPARE(clicks.front().at(0).toString(), f.caseFolder);
            QCOMPARE(f.rows()->model()->rowCount(), 1);
        }
        QCOMPARE(server().requestCount("dir/rename_dir"), sent.isEmpty() ? 0 : 1);  // once only
    }

    // Every way out of a folder's rename. What the editor began with (the name as the tree
    // shows it) is no new name, however long the name or whatever it shows visibly; Esc sends
    // nothing whatever was typed; a real change goes out once, cut to 100 after the comparison.
    void renameLeftBy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");  // "" leaves the text as the editor began
        QTest::addColumn<QString>("leave");  // "esc", "return", "focus" or "press" (another folder)
        QTest::addColumn<QString>("sent");   // "" when nothing goes out
        const QString long120 = QString("长").repeated(60) + QString("a").repeated(60);
        const QString bidi = QString("ab") + QChar(0x202E) + "cd";
        const std::pair<const char*, QString> names[] = {{"120 characters", long120}, {"bidi", bidi}};
        for (const auto& [label, name] : names) {
            for (const char* leave : {"esc", "return", "focus", "press"})
                QTest::addRow("%s, unchanged, %s", label, leave) << name << "" << leave << "";
            QTest::addRow("%s, typed, esc", label) << name << "xyz" << "esc" << "";
            for (const char* leave : {"return", "focus", "press"})
                QTest::addRow("%s, typed, %s", label, leave) << name << "xyz" << leave << "xyz";
        }
        const QString tailChanged = long120.left(119) + "b";
        QTest::newRow("120 characters, the tail typed") << long120 << tailChanged << "return" << tailChanged.left(100);
        const QString bidiTyped = QString("xy") + QChar(0x202E) + "z";
        QTest::newRow("bidi typed") << bidi << bidiTyped << "return" << bidiTyped;
    }
    void renameLeftBy()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, sent);
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), name.toStdString());
        const std::string g = server().addFolder(f.uid, f.caseFolder.toStdString(), "G");
        Reload();
        BoxSeen box(1);
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        CRZDataMgr::InitInstance()->SetCurrentDirID(f.caseFolder);

        Choose(Item(e), "改名");
        QPointer<QLineEdit> editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), RZFileTexts::DisplayName(name));
        QTRY_VERIFY(editor->hasFocus());
        if (!typed.isEmpty())
            editor->setText(typed);
        rztest::LeaveEditor(editor, leave, [&] {
            QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(Item(g)).center());
        });
        QTRY_VERIFY(!editor);
        if (sent.isEmpty()) {
            QCoreApplication::processEvents();  // a loss of focus finishes a turn later
            QCOMPARE(server().requestCount("dir/rename_dir"), 0);
        } else {
            QTRY_COMPARE(server().requestCount("dir/rename_dir"), 1);
            QCOMPARE(lastPart("dir/rename_dir", "dir_id"), e);
            QCOMPARE(QString::fromStdString(lastPart("dir/rename_dir", "new_name")), sent);
        }
        const QString now = sent.isEmpty() ? name : sent;
        QCOMPARE(Item(e)->text(0), RZFileTexts::DisplayName(now));
        FileInfo record;
        QVERIFY(tree()->RecordOfItem(Item(e), record));
        QCOMPARE(record.name, now);
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(Id(e), record));
        QCOMPARE(record.name, now);
        QCoreApplication::processEvents();
        QCOMPARE(server().requestCount("dir/rename_dir"), sent.isEmpty() ? 0 : 1);
        QCOMPARE(box.shown, QStringList());
    }

    // "改名" from a right press opens the editor on the pressed folder, wherever the pane stands,
    // and the highlight stays on it while it is open; after the rename the path bar shows the
    // new name when the folder is on the way to the shown one, and the highlight is back on
    // the shown folder.
    void renameFromARightPress_data()
    {
        QTest::addColumn<QString>("shown");  // "case", "E" (the renamed one) or "G" (below it)
        QTest::addColumn<QString>("path");   // the path bar's text after the rename, after "我的Rezmo"
        QTest::newRow("its parent shown") << "case" << "";
        QTest::newRow("itself shown") << "E" << "\\F";
        QTest::newRow("a folder below it shown") << "G" << "\\F\\G";
    }
    void renameFromARightPress()
    {
        QFETCH(QString, shown);
        QFETCH(QString, path);
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), "E");
        const std::string g = server().addFolder(f.uid, e, "G");
        Reload();
        const QString shownId = shown == "case" ? f.caseFolder : Id(shown == "E" ? e : g);
        f.pane()->SlotFolderClick(shownId);
        tree()->ShowCurrentFolder(shownId);
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto highlighted = [this] {
            const QList<QTreeWidgetItem*> selected = tree()->selectedItems();
            return selected.size() == 1 ? tree()->FolderOfItem(selected.front()) : QString("<%1 selected>").arg(selected.size());
        };

        tree()->scrollToItem(Item(e));
        const QPoint atE = tree()->visualItemRect(Item(e)).center();
        // Clicked as a user clicks it: the menu closes before its action runs. The offscreen
        // platform makes a popup the active window, late on a busy machine; the editor would
        // lose its focus to that late turn, which no desktop's menu takes.
        rztest::PopupDriver menu([](QMenu* popup) {
            (void)QTest::qWaitFor([popup] { return QGuiApplication::focusWindow() == popup->windowHandle(); }, 5000);
            for (QAction* action : popup->actions())
                if (action->text().trimmed() == "改名")
                    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        });
        QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, atE);
        QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, atE);
        QCOMPARE(menu.Driven(), 1);
        QPointer<QLineEdit> editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(tree()->visualItemRect(Item(e)).intersects(editor->geometry()));
        QCOMPARE(editor->text(), QString("E"));
        QCOMPARE(highlighted(), Id(e));

        editor->setText("F");
        QTest::keyClick(editor.data(), Qt::Key_Return);
        QTRY_VERIFY(!editor);
        QCOMPARE(server().requestCount("dir/rename_dir"), 1);
        QCOMPARE(lastPart("dir/rename_dir", "dir_id"), e);
        QCOMPARE(Item(e)->text(0), QString("F"));
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), shownId);
        QCOMPARE(f.pane()->GetPathBar()->PathLabel()->text(),
                 QString("    我的Rezmo\\case%1").arg(f.caseNumber) + path);
        QTRY_COMPARE(highlighted(), shownId);
    }

    // The item under rename may be destroyed while the refusal is told (a rebuild in that loop).
    void renameRefusedWhileTheTreeIsRebuilt()
    {
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), "E");
        Reload();
        server().setFault("dir/rename_dir", rzdev::Fault::err(6));
        BoxSeen box(1, [this] { tree()->FreshAll(); });
        RenameTo(Item(e), "F");
        QCOMPARE(box.shown.size(), 1);
        QVERIFY(tree()->isEnabled());
        QCOMPARE(Item(e)->text(0), QString("E"));
    }

    // A press elsewhere ends the rename of the folder it was opened on, not of the pressed one.
    void pressEndsTheRenameOfItsOwnFolder()
    {
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), "E");
        const std::string g = server().addFolder(f.uid, f.caseFolder.toStdString(), "G");
        Reload();
        Choose(Item(e), "改名");
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("F");
        QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(Item(g)).center());
        QCOMPARE(lastPart("dir/rename_dir", "dir_id"), e);
        QCOMPARE(lastPart("dir/rename_dir", "new_name"), std::string("F"));
        QCOMPARE(Item(e)->text(0), QString("F"));
        QCOMPARE(Item(g)->text(0), QString("G"));
    }

    // The window goes while a rename is open: the editor's loss of focus sends nothing.
    void windowGoesWithARenameOpen()
    {
        const std::string e = server().addFolder(f.uid, f.caseFolder.toStdString(), "E");
        Reload();
        Choose(Item(e), "改名");
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("F");
        f.window.reset();
        QCoreApplication::processEvents();
        QCOMPARE(server().requestCount("dir/rename_dir"), 0);
        QVERIFY(f.NewTransferCase());  // for cleanup
    }

    void deleteFolder_data()
    {
        QTest::addColumn<int>("confirm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("underRoot");
        QTest::newRow("confirmed") << 1 << 0 << false;
        QTest::newRow("below the root") << 1 << 0 << true;
        QTest::newRow("not confirmed") << 0 << 0 << false;
        QTest::newRow("refused") << 1 << 4 << false;
        QTest::newRow("no usable answer") << 1 << 99 << false;
        QTest::newRow("token expired") << 1 << 702 << false;
    }
    void deleteFolder()
    {
        QFETCH(int, confirm);
        QFETCH(int, answer);
        QFETCH(bool, underRoot);
        const std::string parent = underRoot ? "0" : f.caseFolder.toStdString();
        const std::string d = server().addFolder(f.uid, parent, "D" + std::to_string(f.caseNumber));
        const std::string below = server().addFolder(f.uid, d, "below");
        Reload();
        if (answer != 0)
            server().setFault("dir/delete_dir", FaultFor(answer));
        QSignalSpy clicks(tree(), &RZFolderTree::FolderClick);
        BoxSeen box(confirm);

        Choose(Item(d), "删除");
        QCOMPARE(box.shown.size(), 1);
        QVERIFY(box.shown.front().contains("是否删除选中文件夹到回收站?"));
        QCOMPARE(server().requestCount("dir/delete_dir"), confirm);
        const bool gone = confirm == 1 && answer == 0;
        QCOMPARE(Item(d) == nullptr, gone);
        QCOMPARE(Item(below) == nullptr, gone);
        FileInfo record;
        QCOMPARE(CRZDataMgr::InitInstance()->GetFileInfo(Id(d), record), !gone);
        QCOMPARE(CRZDataMgr::InitInstance()->GetFileInfo(Id(below), record), !gone);
        QCOMPARE(clicks.count(), gone ? 1 : 0);
        if (gone)
            QCOMPARE(clicks.front().at(0).toString(), Id(parent));
        QCOMPARE(f.messageTexts(), QStringList());
    }

    // The tree is rebuilt while the question is open: the confirmed folder still goes, by id.
    void deleteConfirmedAfterARebuild()
    {
        const std::string d = server().addFolder(f.uid, f.caseFolder.toStdString(), "D");
        Reload();
        BoxSeen box(1, [this] { tree()->FreshAll(); });
        Choose(Item(d), "删除");
        QCOMPARE(lastPart("dir/delete_dir", "dir_id"), d);
        QVERIFY(!Item(d));
        QVERIFY(CaseItem());
    }

    void moveQueuesOneTask_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("destination chosen") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void moveQueuesOneTask()
    {
        QFETCH(bool, accept);
        const std::string dir = f.caseFolder.toStdString();
        const std::string d = server().addFolder(f.uid, dir, "D");
        const std::string below = server().addFolder(f.uid, d, "below");
        const std::string t = server().addFolder(f.uid, dir, "T");
        Reload();
        QStringList offered;
        rztest::ModalDriver<QMoveFileDlg> dialog([&](QMoveFileDlg* dlg) {
            for (const std::string& id : {d, below, t, dir})
                if (dlg->Tree()->ItemOf(Id(id)))
                    offered << Id(id);
            if (!accept) {
                dlg->reject();
                return;
            }
            dlg->Tree()->ItemOf(Id(t))->setSelected(true);
            dlg->accept();
        });
        const int mark = TaskQueue()->NextTaskId();
        Choose(Item(d), "移动");

        // The folder and what lies below it are no destination; its own parent still is.
        QCOMPARE(offered, QStringList({Id(t), Id(dir)}));
        const std::vector<_TaskInfo> tasks = TasksSince(mark);
        QCOMPARE(int(tasks.size()), accept ? 1 : 0);
        if (accept) {
            const _ActionInfo& move = tasks[0].action;
            QCOMPARE(move.type, TaskType_Move);
            QCOMPARE(move.path, QString("D"));
            QCOMPARE(move.targetDirId, Id(t));
            QVERIFY(move.isFolder);
            QVERIFY(!move.openWhenDone);
            QVERIFY(move.localDir.isEmpty());
            QCOMPARE(move.file.id, Id(d));
            QCOMPARE(move.file.pid, Id(dir));
            QCOMPARE(tasks[0].status, TaskStatus_Waiting);
        }
        QCOMPARE(Item(d)->parent(), CaseItem());  // until the worker reports
        QVERIFY(server().requests("dir/move_dir").empty());
    }

    // The whole way as a user goes it: the tree's menu, the dialog, the worker; the folder then
    // shows under its new parent in the tree and in the pane.
    void movedFolderShowsUnderItsNewParent()
    {
        const std::string dir = f.caseFolder.toStdString();
        const std::string d = server().addFolder(f.uid, dir, "D");
        const std::string t = server().addFolder(f.uid, dir, "T");
        Reload();
        f.pane()->SlotFolderClick(Id(t));
        rztest::ModalDriver<QMoveFileDlg> dialog([&](QMoveFileDlg* dlg) {
            dlg->Tree()->ItemOf(Id(t))->setSelected(true);
            dlg->accept();
        });
        Choose(Item(d), "移动");
        PauseDispatcher(false);
        QTRY_VERIFY_WITH_TIMEOUT(Item(d) && Item(d)->parent() == Item(t), 20000);
        QCOMPARE(rztest::RowOf(f.rows()->model(), "D"), 0);
        QCOMPARE(server().disk(f.uid).folder(t, "D")->id, d);
        _TaskInfo left;
        QTRY_VERIFY(!TaskQueue()->GetTask(TaskQueue()->NextTaskId() - 1, left));
    }

    // The tree's highlight is on the folder the pane shows: after a double click into a child,
    // after a delete in the tree and after a move in the tree.
    void highlightFollowsTheShownFolder()
    {
        const std::string dir = f.caseFolder.toStdString();
        const std::string a = server().addFolder(f.uid, dir, "A");
        const std::string b = server().addFolder(f.uid, a, "B");
        const std::string c = server().addFolder(f.uid, dir, "C");
        Reload();
        auto highlighted = [this] {
            const QList<QTreeWidgetItem*> selected = tree()->selectedItems();
            return selected.size() == 1 ? tree()->FolderOfItem(selected.front()) : QString("<%1 selected>").arg(selected.size());
        };
        tree()->scrollToItem(Item(a));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(Item(a)).center());
        QCOMPARE(highlighted(), Id(a));

        // Into B by a double click on its row.
        QAbstractItemView* rows = f.rows();
        const QModelIndex rowB = rows->model()->index(rztest::RowOf(rows->model(), "B"), 0);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rowB).center());
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), Id(b));
        QCOMPARE(highlighted(), Id(b));

        // B deleted in the tree: the pane shows A, and so does the highlight.
        {
            BoxSeen box(1);
            Choose(Item(b), "删除");
        }
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), Id(a));
        QCOMPARE(highlighted(), Id(a));

        // C moved below A from its menu: the highlight stays on A.
        rztest::ModalDriver<QMoveFileDlg> dialog([&](QMoveFileDlg* dlg) {
            dlg->Tree()->ItemOf(Id(a))->setSelected(true);
            dlg->accept();
        });
        tree()->scrollToItem(Item(c));
        const QPoint atC = tree()->visualItemRect(Item(c)).center();
        rztest::PopupDriver menu([](QMenu* shown) {
            for (QAction* action : shown->actions())
                if (action->text().trimmed() == "移动")
                    action->trigger();
        });
        QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, atC);
        QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, atC);
        PauseDispatcher(false);
        QTRY_VERIFY_WITH_TIMEOUT(Item(c) && Item(c)->parent() == Item(a), 20000);
        QCOMPARE(highlighted(), Id(a));
    }

    // A restore makes the tree reload the whole disk: into fresh maps, which replace the held
    // disk only when every listing came back; otherwise the old disk stays and the user is told.
    void reloadAfterARestore_data()
    {
        QTest::addColumn<int>("failingListing");  // 0: none
        QTest::newRow("complete") << 0;
        QTest::newRow("second listing fails") << 2;
    }
    void reloadAfterARestore()
    {
        QFETCH(int, failingListing);
        const std::string dir = f.caseFolder.toStdString();
        // A name of its own: the bin holds what earlier cases deleted.
        const std::string restoredName = "R" + std::to_string(f.caseNumber);
        const std::string d = server().addFolder(f.uid, dir, restoredName);
        const std::string x = server().addFolder(f.uid, dir, "X");
        const std::string y = server().addFolder(f.uid, x, "Y");
        QCOMPARE(f.BinFolder(d), 0);
        Reload();
        f.pane()->SlotFolderClick("回收站");
        const int row = rztest::RowOf(f.rows()->model(), QString::fromStdString(restoredName));
        QVERIFY(row >= 0);
        f.rows()->selectionModel()->select(f.rows()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Something the service holds that the client has not seen: only a complete reload shows it.
        const std::string z = server().addFolder(f.uid, dir, "Z");
        server().clearLog();
        f.messages->clear();
        if (failingListing)
            server().setFault("dir/getlist", rzdev::Fault::of(rzdev::Fault::NotJson, 1).nth(failingListing));

        f.pane()->RestoreRacycleFiles();
        QVERIFY(server().requestCount("dir/getlist") >= (failingListing ? failingListing : 5));
        // The disk is a copy: keep it alive while its folder is read.
        const rzdev::DiskState disk = server().disk(f.uid);
        const rzdev::FolderState* restored = disk.folder(dir, restoredName);
        QVERIFY(restored);
        QCOMPARE(TreeParent(restored->id), f.caseFolder);
        QVERIFY(Item(y));
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(Id(y), record));
        QCOMPARE(Item(z) != nullptr, !failingListing);
        const bool told = f.messageTexts().join(' ').contains("文件列表加载失败");
        QCOMPARE(told, failingListing != 0);
    }

    void downloadRecreatesTheFolder_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("picked in the panel") << false << false;
        QTest::newRow("default folder, no panel") << true << false;
        QTest::newRow("panel cancelled") << false << true;
    }
    void downloadRecreatesTheFolder()
    {
        QFETCH(bool, withDefault);
        QFETCH(bool, cancelled);
        using rztest::File;
        using rztest::Folder;
        rztest::SeedDisk({Folder("a", "0", "A"), Folder("b", "a", "B"), File("p", "b", "P.txt"), File("q", "a", "Q.txt")});
        tree()->FreshAll();
        QVERIFY(QDir().mkpath(target()));
        if (withDefault)
            RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
        else if (!cancelled)
            picked = target();
        f.pane()->ShowTaskTabs("上传");
        const int mark = TaskQueue()->NextTaskId();
        tree()->ParseDownDirs("unused", target());  // a folder the model does not know queues nothing
        Choose(tree()->ItemOfFolder("a"), "下载");

        QCOMPARE(panelsShown, withDefault ? 0 : 1);
        const std::vector<_TaskInfo> tasks = TasksSince(mark);
        QCOMPARE(f.pane()->GetTaskPanel()->TabWidget()->currentIndex(), 1);
        if (cancelled) {
            QVERIFY(tasks.empty());
            QCOMPARE(LocalTree(target()), QStringList());
            return;
        }
        QCOMPARE(LocalTree(target()), QStringList({"A", "A/B"}));
        QCOMPARE(CRZDataMgr::InitInstance()->GetLastSelDownLoadDir(), target());
        QStringList lines;
        for (const _TaskInfo& task : tasks)
            lines << QString("%1 %2 -> %3 open=%4")
                         .arg(task.action.file.id, task.action.path, QDir(target()).relativeFilePath(task.action.localDir))
                         .arg(task.action.openWhenDone);
        QCOMPARE(lines, QStringList({"p P.txt -> A/B open=0", "q Q.txt -> A open=0"}));
        for (const _TaskInfo& task : tasks)
            QCOMPARE(task.action.type, TaskType_DownLoad);
    }

    // A second download of the folder queues its files again, as the tree's download asks.
    void downloadAgainQueuesAgain()
    {
        rztest::SeedDisk({rztest::Folder("a", "0", "A"), rztest::File("q", "a", "Q.txt")});
        tree()->FreshAll();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
        QVERIFY(QDir().mkpath(target()));
        const int mark = TaskQueue()->NextTaskId();
        Choose(tree()->ItemOfFolder("a"), "下载");
        Choose(tree()->ItemOfFolder("a"), "下载");
        QCOMPARE(int(TasksSince(mark).size()), 2);
    }

    // Local copies that differ from the folder's files: one question for the folder; closing it
    // keeps them, and a second download asks again.
    void downloadAsksOnceForEditedFiles()
    {
        rztest::SeedDisk({rztest::Folder("a", "0", "A"), rztest::Folder("b", "a", "B"),
                           rztest::File("p", "b", "P.txt"), rztest::File("q", "a", "Q.txt"),
                           rztest::File("r", "a", "R.txt")});
        tree()->FreshAll();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
        const QString local = QString("target%1/A/").arg(f.caseNumber);
        f.service->makeFile(local + "B/P.txt", "mine");
        f.service->makeFile(local + "Q.txt", "mine");
        QStringList asked;
        rztest::ModalDriver<RZReplaceOrKeepDlg> user([&](RZReplaceOrKeepDlg* dlg) {
            asked << dlg->findChild<QLabel*>("label_Message")->text();
            dlg->close();
        });
        const int mark = TaskQueue()->NextTaskId();
        Choose(tree()->ItemOfFolder("a"), "下载");
        QCOMPARE(asked, QStringList({RZReplaceOrKeepDlg::Text(2)}));
        QStringList lines;
        for (const _TaskInfo& task : TasksSince(mark))
            lines << task.action.path + (task.action.replaceExisting ? " replace" : "");
        QCOMPARE(lines, QStringList({"P.txt", "Q.txt", "R.txt"}));
        Choose(tree()->ItemOfFolder("a"), "下载");
        QCOMPARE(asked.size(), 2);
    }

    void hostileNamesStayInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("top");  // the downloaded folder itself, or one inside it
        const QList<QPair<const char*, QString>> names = {
            {"dot dot", ".."}, {"dot", "."}, {"slash", "../../escape"}, {"backslash", "a\\b"},
            {"NUL", QString("x") + QChar(0) + "y"}, {"control", "x\ny"}, {"empty", ""}};
        for (const auto& name : names) {
            QTest::addRow("%s, the folder itself", name.first) << name.second << true;
            QTest::addRow("%s, inside", name.first) << name.second << false;
        }
    }
    void hostileNamesStayInside()
    {
        QFETCH(QString, name);
        QFETCH(bool, top);
        using rztest::File;
        using rztest::Folder;
        rztest::SeedDisk({Folder("top", "0", top ? name : QString("Top")), Folder("bad", "top", top ? "Inner" : name),
                           File("in", "bad", "x.txt"), File("ok", "top", "ok.txt")});
        tree()->FreshAll();
        const QString inner = target() + "/inner";
        QVERIFY(QDir().mkpath(inner));
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(inner);
        const int mark = TaskQueue()->NextTaskId();
        Choose(tree()->ItemOfFolder("top"), "下载");

        const std::vector<_TaskInfo> tasks = TasksSince(mark);
        if (top) {
            QCOMPARE(LocalTree(target()), QStringList({"inner"}));
            QVERIFY(tasks.empty());
        } else {
            QCOMPARE(LocalTree(target()), QStringList({"inner", "inner/Top"}));
            QCOMPARE(int(tasks.size()), 1);
            QCOMPARE(tasks[0].action.file.id, QString("ok"));
        }
    }

    // Server data that loops (B lists A, its own parent): the walk ends, each file queued once.
    void downloadEndsOnALoop()
    {
        using rztest::File;
        using rztest::Folder;
        rztest::SeedDisk({Folder("a", "0", "A"), Folder("b", "a", "B"), File("p", "b", "P.txt"), File("q", "a", "Q.txt")});
        CRZDataMgr::InitInstance()->AddFileInfo("a", "b", Folder("a", "0", "A"));
        CRZDataMgr::InitInstance()->AddFileInfo("b", "b", Folder("b", "a", "B"));
        tree()->FreshAll();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(target());
        QVERIFY(QDir().mkpath(target()));
        const int mark = TaskQueue()->NextTaskId();
        Choose(tree()->ItemOfFolder("a"), "下载");
        QStringList ids;
        for (const _TaskInfo& task : TasksSince(mark))
            ids << task.action.file.id;
        QCOMPARE(ids, QStringList({"p", "q"}));
        QCOMPARE(LocalTree(target()), QStringList({"A", "A/B"}));
    }
};

RZ_TEST_MAIN(FolderTreeMenuTest)
#include "test_foldertreemenu.moc"
