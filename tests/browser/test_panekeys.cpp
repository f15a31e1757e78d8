// The file pane's keys as a user presses them in the signed-in window: Delete, F2, Return and
// Alt+Left / Alt+Right act as the tool bar, the menu and a double click do, and only where
// those would; the arrow, Home, End and page keys move the selection in either view, Shift
// extends it; a field being typed into keeps its keys.
#include "RZAppStausInfoMgr.h"
#include "RZBrowserKeys.h"
#include "RZListView.h"
#include "RZLocalPicker.h"
#include "RZPaneKeys.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAction>
#include <QLineEdit>
#include <set>

using namespace rztest;

class PaneKeysTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QString dirD;
    QStringList pickerCaptions;

    QAbstractItemView* ActiveView() const
    {
        return f.pane()->GetViewType() == ViewShow_Icons ? static_cast<QAbstractItemView*>(f.pane()->GetIconView())
                                                         : f.rows();
    }
    QWidget* Editor() const
    {
        return f.pane()->GetViewType() == ViewShow_Icons ? f.pane()->GetIconView()->GetEditor() : f.rows()->GetEditor();
    }

    bool SelectInView(const QString& name)
    {
        QAbstractItemView* view = ActiveView();
        view->clearSelection();
        const int row = RowOf(view->model(), name);
        if (row < 0)
            return false;
        const QModelIndex index = view->model()->index(row, 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }

    // Where the user's key goes: the focused widget, else the active window.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

private slots:
    void initTestCase()
    {
        f.Start();
        RZLocalPicker::SetPickFolder([this](QWidget*, const QString& caption, const QString&) {
            pickerCaptions << caption;
            return QString();  // cancelled: nothing is queued
        });
    }
    void cleanupTestCase() { RZLocalPicker::SetPickFolder({}); }
    void init()
    {
        f.NewCase();
        const std::string dir = f.caseFolder.toStdString();
        dirD = QString::fromStdString(f.server().addFolder(f.uid, dir, "D"));
        f.server().addFile(f.uid, dir, "a.txt", "aaaa");
        const std::string binned = f.server().addFile(f.uid, dir, "b.txt", "bbbb");
        QCOMPARE(f.BinFile(binned), 0);
        f.Reload();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
        pickerCaptions.clear();
        QApplication::setActiveWindow(f.window.get());
        QTRY_VERIFY(f.window->isActiveWindow());
    }
    void cleanup() { f.EndCase(); }

    void keysActWhereTheirButtonsDo_data();
    void keysActWhereTheirButtonsDo();
    void movesKeysMoveTheSelection_data();
    void movesKeysMoveTheSelection();
    void backAndForwardFollowTheWay();
    void anOpenRenameKeepsItsKeys();
};

void PaneKeysTest::keysActWhereTheirButtonsDo_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    for (const char* mode : {"rows", "icons"}) {
        const QString m = QString::fromLatin1(mode);
        QTest::addRow("%s: Delete asks to delete", mode) << m << "a.txt" << int(Qt::Key_Delete) << "asks";
        QTest::addRow("%s: Delete with nothing selected", mode) << m << "" << int(Qt::Key_Delete) << "nothing";
        QTest::addRow("%s: F2 renames", mode) << m << "a.txt" << int(Qt::Key_F2) << "renames";
        QTest::addRow("%s: F2 with nothing selected", mode) << m << "" << int(Qt::Key_F2) << "nothing";
        QTest::addRow("%s: Return enters a folder", mode) << m << "D" << int(Qt::Key_Return) << "enters";
        QTest::addRow("%s: Enter enters a folder", mode) << m << "D" << int(Qt::Key_Enter) << "enters";
        QTest::addRow("%s: Return downloads a file", mode) << m << "a.txt" << int(Qt::Key_Return) << "downloads";
    }
    // The bin's tool bar has no "删除" and a double click there does nothing; "彻底删除" is never
    // one key away.
    QTest::newRow("bin: Delete") << "bin" << "b.txt" << int(Qt::Key_Delete) << "nothing";
    QTest::newRow("bin: F2") << "bin" << "b.txt" << int(Qt::Key_F2) << "nothing";
    QTest::newRow("bin: Return") << "bin" << "b.txt" << int(Qt::Key_Return) << "nothing";
}

void PaneKeysTest::keysActWhereTheirButtonsDo()
{
    QFETCH(QString, mode);
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(QString, effect);
    if (mode == "icons")
        f.pane()->ChangeShowType(2);
    else if (mode == "bin")
        f.pane()->SlotFolderClick(QString::fromUtf8(RZKeys::Recycle));
    if (selected.isEmpty())
        ActiveView()->clearSelection();
    else
        QVERIFY2(SelectInView(selected), qPrintable(selected));
    const QString folderBefore = CRZDataMgr::InitInstance()->GetCurrentDirID();

    rztest::ModalAnswerer answers(0);  // every question is answered "no"
    Press(key);
    QCoreApplication::processEvents();

    QStringList seen;
    if (!answers.shown.isEmpty())
        seen << "asks";
    if (Editor())
        seen << "renames";
    if (CRZDataMgr::InitInstance()->GetCurrentDirID() != folderBefore)
        seen << "enters";
    if (!pickerCaptions.isEmpty())
        seen << "downloads";
    QCOMPARE(seen, effect == "nothing" ? QStringList() : QStringList{effect});
    if (effect == "asks")
        QVERIFY2(answers.shown.first().contains("是否删除选中文件到回收站?"), qPrintable(answers.shown.first()));
    if (effect == "renames")
        QCOMPARE(qobject_cast<QLineEdit*>(Editor())->text(), selected);
    if (effect == "enters")
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), dirD);
    if (effect == "downloads")
        QCOMPARE(pickerCaptions, QStringList{"请选择下载文件的目标文件夹"});
}

void PaneKeysTest::movesKeysMoveTheSelection_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");    // "none", "first", "mid" (third line, third place), "last", "empty"
    QTest::addColumn<QString>("keys");     // pressed in turn
    QTest::addColumn<QString>("current");  // "first", "last", "mid", "mid+N" / "mid-N" lines, "mid next" / "mid next2" /
                                           // "mid back" icons, "pages on", "none"
    QTest::addColumn<bool>("extends");     // whether everything from the start to the current is selected
    for (const char* mode : {"rows", "icons"}) {
        const QString m = QString::fromLatin1(mode);
        auto row = [&](const char* name, const char* start, const char* keys, const char* current, bool extends) {
            QTest::addRow("%s: %s", mode, name) << m << start << keys << current << extends;
        };
        row("Down with nothing selected takes the first", "none", "Down", "first", false);
        row("Down", "mid", "Down", "mid+1", false);
        row("Up", "mid", "Up", "mid-1", false);
        row("Home", "mid", "Home", "first", false);
        row("End", "mid", "End", "last", false);
        row("PageDown", "first", "PgDown", "pages on", false);
        row("PageUp after PageDown", "first", "PgDown PgUp", "first", false);
        row("Up at the first stays", "first", "Up", "first", false);
        row("Home at the first stays", "first", "Home", "first", false);
        row("PageUp at the first stays", "first", "PgUp", "first", false);
        row("Down at the last stays", "last", "Down", "last", false);
        row("End at the last stays", "last", "End", "last", false);
        row("PageDown at the last stays", "last", "PgDown", "last", false);
        row("Shift+Down extends", "mid", "Shift+Down Shift+Down", "mid+2", true);
        row("Shift+Up extends", "mid", "Shift+Up", "mid-1", true);
        row("Shift+Home extends to the first", "mid", "Shift+Home", "first", true);
        row("Shift+End extends to the last", "mid", "Shift+End", "last", true);
        row("Shift+PageDown extends", "first", "Shift+PgDown", "pages on", true);
        row("Shift+Down back up shrinks", "mid", "Shift+Down Shift+Down Shift+Up", "mid+1", true);
        row("a plain key after Shift selects one", "mid", "Shift+Down Down", "mid+2", false);
        row("an empty folder", "empty", "Down Up Home End PgDown PgUp Shift+End Shift+Home Left Right", "none", false);
    }
    // Icons stand side by side: Left and Right step through them. Rows have no side neighbour.
    QTest::newRow("icons: Right") << "icons" << "mid" << "Right" << "mid next" << false;
    QTest::newRow("icons: Left") << "icons" << "mid" << "Left" << "mid back" << false;
    QTest::newRow("icons: Shift+Right extends") << "icons" << "mid" << "Shift+Right Shift+Right" << "mid next2" << true;
    QTest::newRow("rows: Left and Right stay") << "rows" << "mid" << "Left Right Right" << "mid" << false;
    QTest::newRow("bin: Down") << "bin" << "first" << "Down" << "mid" << false;
}

// The moves in lines of the view: one row a line in the row view, as many icons as fit its width
// in the icon view.
void PaneKeysTest::movesKeysMoveTheSelection()
{
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, current);
    QFETCH(bool, extends);
    const std::string dir = f.caseFolder.toStdString();
    const int files = 70;
    for (int i = 0; i < files; ++i)
        f.server().addFile(f.uid, dir, QString("n%1.txt").arg(i, 2, 10, QChar('0')).toStdString(), "n");
    if (mode == "bin") {
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.BinFile(f.server().addFile(f.uid, dir, QString("bin%1.txt").arg(i).toStdString(), "b")), 0);
    }
    f.Relist();
    if (mode == "icons")
        f.pane()->ChangeShowType(2);
    else if (mode == "bin")
        f.pane()->SlotFolderClick(QString::fromUtf8(RZKeys::Recycle));
    if (start == "empty")
        f.pane()->SlotFolderClick(dirD);
    QAbstractItemView* view = ActiveView();
    QVERIFY(view->isVisible());
    QTRY_VERIFY(view->viewport()->height() > 0);  // the splitter has laid the view out
    const int count = view->model()->rowCount();
    QCOMPARE(count == 0, start == "empty");

    int perLine = 1;
    if (mode == "icons" && count > 0) {
        while (perLine < count && view->visualRect(view->model()->index(perLine, 0)).top() ==
                                      view->visualRect(view->model()->index(0, 0)).top())
            ++perLine;
        QVERIFY2(perLine > 3 && count > 4 * perLine, qPrintable(QString("%1 icons a line").arg(perLine)));
    }
    // In the bin's few rows, the second.
    const int mid = mode == "bin" ? 1 : 2 * perLine + 2;
    auto rowOf = [&](const QString& where) {
        if (where == "first")
            return 0;
        if (where == "last")
            return count - 1;
        if (where == "mid next")
            return mid + 1;
        if (where == "mid next2")
            return mid + 2;
        if (where == "mid back")
            return mid - 1;
        if (where.startsWith("mid"))
            return mid + where.mid(3).toInt() * perLine;
        return -1;
    };

    view->selectionModel()->clear();
    const int from = rowOf(start);
    if (from >= 0)
        view->selectionModel()->setCurrentIndex(view->model()->index(from, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (const QString& key : keys.split(' ')) {
        const QKeySequence sequence(key);
        QCOMPARE(sequence.count(), 1);
        Press(sequence[0].key(), sequence[0].keyboardModifiers());
    }

    const QModelIndex now = view->currentIndex();
    if (current == "none") {
        QVERIFY(!now.isValid());
        QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
        return;
    }
    QVERIFY(now.isValid());
    if (current == "pages on") {
        // More than a line on, short of the end of a listing longer than the page.
        QVERIFY2(now.row() / perLine >= 2 && now.row() < count - 1, qPrintable(QString::number(now.row())));
    } else {
        QCOMPARE(now.row(), rowOf(current));
    }
    // Everything from the start to the current one, in the order of the listing.
    std::set<int> expected;
    const int anchor = extends ? from : now.row();
    for (int i = std::min(anchor, now.row()); i <= std::max(anchor, now.row()); ++i)
        expected.insert(i);
    std::set<int> selected;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            selected.insert(index.row());
    QCOMPARE(selected, expected);
    // The view still takes no focus.
    QVERIFY(!view->hasFocus());
}

void PaneKeysTest::backAndForwardFollowTheWay()
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QVERIFY(SelectInView("D"));
    Press(Qt::Key_Return);
    QCOMPARE(model->GetCurrentDirID(), dirD);
    Press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(model->GetCurrentDirID(), f.caseFolder);
    Press(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(model->GetCurrentDirID(), dirD);
    // The same keys as the tool bar's standard back and forward.
    QVERIFY(f.pane()->GetKeys()->Action(RZPaneKeys::Back)->shortcuts().contains(QKeySequence(QKeySequence::Back)));
    QVERIFY(f.pane()->GetKeys()->Action(RZPaneKeys::Forward)->shortcuts().contains(QKeySequence(QKeySequence::Forward)));
    // Outside the own files they have no way to walk.
    f.pane()->SlotFolderClick(QString::fromUtf8(RZKeys::Recycle));
    QVERIFY(!f.pane()->GetKeys()->Acts(RZPaneKeys::Back));
}

// Return and Delete typed into an inline rename are the editor's: the name is edited and
// committed, no folder opens and nothing is asked.
void PaneKeysTest::anOpenRenameKeepsItsKeys()
{
    QVERIFY(SelectInView("a.txt"));
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(Editor());
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->setText("renamed.txtx");
    editor->setCursorPosition(editor->text().size() - 1);
    rztest::ModalAnswerer answers(0);
    Press(Qt::Key_Delete);
    QCOMPARE(editor->text(), QString("renamed.txt"));
    // Home and Shift+End move in the name, not in the view.
    const QModelIndex renamed = ActiveView()->currentIndex();
    Press(Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), 0);
    Press(Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(editor->selectedText(), QString("renamed.txt"));
    QCOMPARE(ActiveView()->currentIndex(), renamed);
    const QString folderBefore = CRZDataMgr::InitInstance()->GetCurrentDirID();
    Press(Qt::Key_F2);
    Press(Qt::Key_Return);
    QTRY_VERIFY(RowOf(f.rowModel(), "renamed.txt") >= 0);
    QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), folderBefore);
    QVERIFY(answers.shown.isEmpty());
    QVERIFY(pickerCaptions.isEmpty());
}

RZ_TEST_MAIN(PaneKeysTest)
#include "test_panekeys.moc"
