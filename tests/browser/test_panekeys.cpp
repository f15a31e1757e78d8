// The file pane's keys as a user presses them in the signed-in window: Delete, F2, Return and
// Alt+Left / Alt+Right act as the tool bar, the menu and a double click do, and only where
// those would; a field being typed into keeps its keys.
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
        QCOMPARE(RZHttpMgr::InitInstance()->DeleteFileFromServer(QString::fromStdString(binned)), 0);
        f.Reload();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
        pickerCaptions.clear();
        QApplication::setActiveWindow(f.window.get());
        QTRY_VERIFY(f.window->isActiveWindow());
    }
    void cleanup() { f.EndCase(); }

    void keysActWhereTheirButtonsDo_data();
    void keysActWhereTheirButtonsDo();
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
