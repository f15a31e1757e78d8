// An inline rename left open in either file view while its window is destroyed: the window's
// teardown takes the focus, and no rename (nor its refusal notice) may run inside it. Focus
// lost otherwise still renames the item the editor was opened on. Every rename editor (rows,
// icons, folder tree) holds no more than is sent.
#include "MenuTexts.h"
#include "RZFileTexts.h"
#include "RZFolderTree.h"
#include "RZListView.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

using namespace rztest;

class RenameOpenTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    rzdev::DevServer& server() { return f.server(); }

    QAbstractItemView* View(bool icons) const
    {
        return icons ? static_cast<QAbstractItemView*>(f.pane()->GetIconView()) : f.rows();
    }

    QPoint PointOf(QAbstractItemView* view, const QString& name) const
    {
        return view->visualRect(view->model()->index(RowOf(view->model(), name), 0)).center();
    }

    // Opens the rename of `name` from its menu in the chosen view and types `typed` (nothing
    // when empty), with the editor holding the focus as it does for a user.
    QLineEdit* OpenRename(bool icons, const QString& name, const QString& typed = "renamed")
    {
        QAbstractItemView* view = View(icons);
        const int row = RowOf(view->model(), name);
        if (row < 0)
            return nullptr;
        view->clearSelection();
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QMenu* menu = icons ? f.pane()->GetIconView()->BuildMenu(PointOf(view, name))
                            : f.rows()->BuildMenu(PointOf(view, name));
        QAction* rename = MenuItem(menu, "改名");
        if (!rename || !rename->isEnabled())
            return nullptr;
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(icons ? f.pane()->GetIconView()->GetEditor() : f.rows()->GetEditor());
        if (!editor)
            return nullptr;
        if (!typed.isEmpty())
            editor->setText(typed);
        editor->setFocus();
        return editor;
    }

    // Opens the folder tree's rename of the folder with this id from its menu.
    QLineEdit* OpenTreeRename(const QString& id)
    {
        RZFolderTree* tree = f.tree();
        QTreeWidgetItem* item = tree->ItemOfFolder(id);
        if (!item)
            return nullptr;
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        QAction* rename = MenuItem(tree->BuildMenu(tree->visualItemRect(item).center()), "改名");
        if (!rename || !rename->isEnabled())
            return nullptr;
        rename->trigger();
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        if (editor)
            editor->setFocus();
        return editor;
    }

    static void BothViews()
    {
        QTest::addColumn<bool>("icons");
        QTest::newRow("rows") << false;
        QTest::newRow("icons") << true;
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        f.NewCase();
        server().addFile(f.uid, f.caseFolder.toStdString(), "a.txt", "abc");
        server().addFile(f.uid, f.caseFolder.toStdString(), "b.txt", "bcd");
        server().addFolder(f.uid, f.caseFolder.toStdString(), "F");
        f.Reload();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    }

    void cleanup() { f.EndCase(); }

    void windowGoesWithTheEditorOpen_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::addColumn<QString>("item");
        QTest::newRow("rows, a file") << false << "a.txt";
        QTest::newRow("rows, a folder") << false << "F";
        QTest::newRow("icons, a file") << true << "a.txt";
        QTest::newRow("icons, a folder") << true << "F";
    }
    void windowGoesWithTheEditorOpen()
    {
        QFETCH(bool, icons);
        QFETCH(QString, item);
        f.pane()->ChangeShowType(icons ? ViewShow_Icons : ViewShow_Rows);
        QPointer<QLineEdit> editor = OpenRename(icons, item);
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());  // its loss is what commits during the teardown
        f.window.reset();
        QVERIFY(!editor);
        QCoreApplication::processEvents();
        QCOMPARE(server().requestCount("file/rename_file") + server().requestCount("dir/rename_dir"), 0);
    }

    // Focus going elsewhere still renames, a turn later, the item the editor was opened on,
    // although a press has made another item the target since.
    void focusLostRenamesItsOwnItem_data() { BothViews(); }
    void focusLostRenamesItsOwnItem()
    {
        QFETCH(bool, icons);
        f.pane()->ChangeShowType(icons ? ViewShow_Icons : ViewShow_Rows);
        QAbstractItemView* view = View(icons);
        const QString renamedId = f.IdOfRow("a.txt");
        QPointer<QLineEdit> editor = OpenRename(icons, "a.txt");
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        editor->clearFocus();
        if (icons)
            f.pane()->GetIconView()->BuildMenu(PointOf(view, "b.txt"));
        else
            f.rows()->BuildMenu(PointOf(view, "b.txt"));
        QTRY_COMPARE(server().requestCount("file/rename_file"), 1);
        QCOMPARE(Part(server().requests("file/rename_file").at(0), "fid"), renamedId);
        QTRY_VERIFY(RowOf(view->model(), "renamed") >= 0);
        QVERIFY(RowOf(view->model(), "b.txt") >= 0);
        QVERIFY(!editor || !editor->isVisible());
    }

    // Every way out of a rename in either view. What the editor began with is no new name,
    // however long the name or whatever it shows visibly; Esc sends nothing whatever was typed;
    // a real change goes out once, cut to 100 after the comparison.
    void renameLeftBy_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");  // "" leaves the text as the editor began
        QTest::addColumn<QString>("leave");  // "esc", "return", "focus" or "press" (empty space)
        QTest::addColumn<QString>("sent");   // "" when nothing goes out
        const QString long124 = QString(120, QChar('n')) + ".txt";
        const QString bidi = QString("ab") + QChar(0x202E) + "cd";
        const QString tailChanged = long124.left(123) + "c";
        for (bool icons : {false, true}) {
            const char* view = icons ? "icons" : "rows";
            const std::pair<const char*, QString> names[] = {{"124 characters", long124}, {"bidi folder", bidi}};
            for (const auto& [label, name] : names) {
                for (const char* leave : {"esc", "return", "focus", "press"})
                    QTest::addRow("%s, %s, unchanged, %s", view, label, leave) << icons << name << "" << leave << "";
                QTest::addRow("%s, %s, typed, esc", view, label) << icons << name << "typed.txt" << "esc" << "";
                for (const char* leave : {"return", "focus", "press"})
                    QTest::addRow("%s, %s, typed, %s", view, label, leave) << icons << name << "typed.txt" << leave << "typed.txt";
            }
            QTest::addRow("%s, 124 characters, the tail typed", view) << icons << long124 << tailChanged << "return"
                                                                      << tailChanged.left(100);
        }
    }
    void renameLeftBy()
    {
        QFETCH(bool, icons);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, sent);
        const bool folder = !name.endsWith(".txt");
        const char* endpoint = folder ? "dir/rename_dir" : "file/rename_file";
        const std::string id = folder ? server().addFolder(f.uid, f.caseFolder.toStdString(), name.toStdString())
                                      : server().addFile(f.uid, f.caseFolder.toStdString(), name.toStdString(), "x");
        f.Reload();
        f.pane()->ChangeShowType(icons ? ViewShow_Icons : ViewShow_Rows);
        QAbstractItemView* view = View(icons);
        ModalAnswerer notices(1);

        QPointer<QLineEdit> editor = OpenRename(icons, RZFileTexts::DisplayName(name), typed);
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed.isEmpty() ? RZFileTexts::DisplayName(name) : typed);
        QTRY_VERIFY(editor->hasFocus());
        const QPoint empty(view->viewport()->width() - 5, view->viewport()->height() - 5);
        QVERIFY(!view->indexAt(empty).isValid());
        rztest::LeaveEditor(editor, leave, [&] { QTest::mousePress(view->viewport(), Qt::LeftButton, {}, empty); });
        QTRY_VERIFY(!editor || !editor->isVisible());
        if (sent.isEmpty()) {
            QCoreApplication::processEvents();  // a loss of focus commits a turn later
            QCOMPARE(server().requestCount(endpoint), 0);
        } else {
            QTRY_COMPARE(server().requestCount(endpoint), 1);
            QCOMPARE(Part(server().requests(endpoint).at(0), folder ? "dir_id" : "fid"), QString::fromStdString(id));
            QCOMPARE(Part(server().requests(endpoint).at(0), "new_name"), sent);
        }
        const QString now = sent.isEmpty() ? name : sent;
        QTRY_VERIFY(RowOf(view->model(), RZFileTexts::DisplayName(now)) >= 0);
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(QString::fromStdString(id), record));
        QCOMPARE(record.name, now);
        QCoreApplication::processEvents();
        QCOMPARE(server().requestCount(endpoint), sent.isEmpty() ? 0 : 1);
        QCOMPARE(notices.shown, QStringList());
    }

    // However the user fills a rename editor, it holds no more than the 100 characters that are
    // sent, and what it shows is what goes out. A name already longer shows whole and cannot
    // grow; the user's first edit of it leaves no more than 100.
    void editorHoldsWhatIsSent_data()
    {
        QTest::addColumn<QString>("editor");  // "rows", "icons" or "tree"
        QTest::addColumn<QString>("name");    // the folder's name before
        QTest::addColumn<QString>("how");     // "typed", "pasted", "one typed at the end", "last deleted"
        QTest::addColumn<QString>("shown");   // the editor's text then, which is what is sent
        QTest::addColumn<bool>("sent");
        const QString long134 = QString(130, QChar('n')) + ".txt";
        const QString long124 = QString(120, QChar('m')) + ".txt";
        for (const char* editor : {"rows", "icons", "tree"}) {
            QTest::addRow("%s, 134 typed", editor) << editor << "a" << "typed" << long134.left(100) << true;
            QTest::addRow("%s, 134 pasted", editor) << editor << "a" << "pasted" << long134.left(100) << true;
            QTest::addRow("%s, 124 before, one typed at the end", editor)
                << editor << long124 << "one typed at the end" << long124 << false;
            QTest::addRow("%s, 124 before, the last deleted", editor)
                << editor << long124 << "last deleted" << long124.left(100) << true;
        }
    }
    void editorHoldsWhatIsSent()
    {
        QFETCH(QString, editor);
        QFETCH(QString, name);
        QFETCH(QString, how);
        QFETCH(QString, shown);
        QFETCH(bool, sent);
        const QString id =
            QString::fromStdString(server().addFolder(f.uid, f.caseFolder.toStdString(), name.toStdString()));
        f.Reload();
        const bool icons = editor == "icons";
        f.pane()->ChangeShowType(icons ? ViewShow_Icons : ViewShow_Rows);
        QPointer<QLineEdit> line = editor == "tree" ? OpenTreeRename(id) : OpenRename(icons, name, "");
        QVERIFY(line);
        QTRY_VERIFY(line->hasFocus());
        QCOMPARE(line->text(), name);
        const QString long134 = QString(130, QChar('n')) + ".txt";
        if (how == "typed") {
            line->selectAll();
            QTest::keyClicks(line.data(), long134);
        } else if (how == "pasted") {
            QGuiApplication::clipboard()->setText(long134);
            line->selectAll();
            QTest::keySequence(line.data(), QKeySequence::Paste);
        } else {
            QTest::keyClick(line.data(), Qt::Key_End);
            if (how == "last deleted")
                QTest::keyClick(line.data(), Qt::Key_Backspace);
            else
                QTest::keyClicks(line.data(), "x");
        }
        QCOMPARE(line->text(), shown);
        QTest::keyClick(line.data(), Qt::Key_Return);
        QTRY_VERIFY(!line || !line->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(server().requestCount("dir/rename_dir"), sent ? 1 : 0);
        if (sent)
            QCOMPARE(Part(server().requests("dir/rename_dir").at(0), "new_name"), shown);
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(id, record));
        QCOMPARE(record.name, sent ? shown : name);
    }

    // The status line named the selected item before the rename; it names it after it too.
    void statusLineFollowsTheName_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows, a file") << false << "a.txt" << "文件名:renamed 文件大小:0.00K ";
        QTest::newRow("rows, a folder") << false << "F" << "文件夹名:renamed ";
        QTest::newRow("icons, a file") << true << "a.txt" << "文件名:renamed 文件大小:0.00K ";
    }
    void statusLineFollowsTheName()
    {
        QFETCH(bool, icons);
        QFETCH(QString, item);
        QFETCH(QString, expected);
        f.pane()->ChangeShowType(icons ? ViewShow_Icons : ViewShow_Rows);
        QPointer<QLineEdit> editor = OpenRename(icons, item);
        QVERIFY(editor);
        QVERIFY(f.pane()->LastSelFileInfo().contains(item));
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor.data(), Qt::Key_Return);
        QTRY_VERIFY(RowOf(View(icons)->model(), "renamed") >= 0);
        QCOMPARE(f.pane()->LastSelFileInfo(), expected);
    }
};

RZ_TEST_MAIN(RenameOpenTest)
#include "test_renameopen.moc"
