// The icon view against the stand-in service: its menu per selection (through the cases both
// file views share) and what each item does, rename in place (also when the icons are listed
// anew under it), delete, the double click, the selection text and tool bar, keys, and local
// files dropped on it.
#include "CRZTaskQueMgr.h"
#include "DragLabel.h"
#include "FileViewCases.h"
#include "MenuTexts.h"
#include "QRZToolBarWidget.h"
#include "QRZWorkingThreadMgr.h"
#include "QWaitMessageWidget.h"
#include "RZListView.h"
#include "RZLocalPicker.h"
#include "RZResultCodes.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardItem>
#include <QStandardItemModel>

using namespace rztest;

class IconViewTest : public FileViewCases {
    Q_OBJECT

    SignedInWindow f;
    RZFileView* pane() const { return f.pane(); }
    RZListView* icons() const { return pane()->GetIconView(); }
    QAbstractItemModel* iconModel() const { return icons()->model(); }
    rzdev::DevServer& server() { return f.server(); }

    // The case folder holds the folder "Photos" (with "2011" inside) and the files a.txt, b,
    // shown as icons.
    void Seed()
    {
        const std::string dir = f.caseFolder.toStdString();
        const std::string photos = server().addFolder(f.uid, dir, "Photos");
        server().addFolder(f.uid, photos, "2011");
        server().addFile(f.uid, dir, "a.txt", "abc");
        server().addFile(f.uid, dir, "b", "bcd");
        f.Reload();
        pane()->ChangeShowType(ViewShow_Icons);
        QCOMPARE(pane()->GetViewType(), ViewShow_Icons);
        server().clearLog();
    }

    QString IdOf(const QString& name) const
    {
        const int row = RowOf(iconModel(), name);
        return row < 0 ? QString() : iconModel()->index(row, 0).data(RZTreeView::kIdRole).toString();
    }

    QPoint PointOf(const QString& name) const
    {
        return icons()->visualRect(iconModel()->index(RowOf(iconModel(), name), 0)).center();
    }

    QPoint Empty() const
    {
        const QPoint empty(icons()->viewport()->width() - 5, icons()->viewport()->height() - 5);
        return icons()->indexAt(empty).isValid() ? QPoint() : empty;
    }

    void Select(const QStringList& names)
    {
        icons()->clearSelection();
        for (const QString& name : names) {
            const int row = RowOf(iconModel(), name);
            QVERIFY2(row >= 0, qPrintable(name));
            icons()->selectionModel()->select(iconModel()->index(row, 0), QItemSelectionModel::Select);
        }
    }

    // Opens the rename editor from the item's menu and types into it.
    void OpenRename(const QString& name, const QString& typed)
    {
        Select({name});
        QAction* rename = MenuItem(icons()->BuildMenu(PointOf(name)), "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(icons()->GetEditor());
        QVERIFY(editor);
        editor->setText(typed);
    }

    RZFileView* Pane() const override { return pane(); }
    void SelectNames(const QStringList& names) override { Select(names); }
    QMenu* BuildMenu(bool) override { return icons()->BuildMenu(Empty()); }
    QAbstractItemView* View() const override { return icons(); }
    QPoint EmptySpot() const override { return Empty(); }
    void AddMenuRows(const QStringList& all) override
    {
        const QStringList noShare = all.mid(0, 6);
        QTest::newRow("a file and a folder") << "" << QStringList{"a.txt", "Photos"} << noShare;
        // Its items are the own files' whatever the pane shows.
        QTest::newRow("pane shows the bin") << "回收站" << QStringList{"a.txt"} << all;
    }

    bool ButtonOn(const char* key) const
    {
        DragLabel* button = pane()->GetToolBar()->Button(QString::fromUtf8(key));
        return button && button->IsActionEnabled();
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        f.NewCase();
        Seed();
    }

    void cleanup()
    {
        RZLocalPicker::SetPickFiles({});
        RZLocalPicker::SetPickFolder({});
        f.EndCase();
    }

    // Each item reaches the pane's action for the selected file.
    void menuItemsDoWhatTheySay_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("新建文件夹") << "新建文件夹";
        QTest::newRow("上传") << "上传";
        QTest::newRow("下载") << "下载";
        QTest::newRow("删除") << "删除";
        QTest::newRow("改名") << "改名";
        QTest::newRow("移动") << "移动";
        QTest::newRow("分享") << "分享";
    }
    void menuItemsDoWhatTheySay()
    {
        QFETCH(QString, item);
        int pickedFiles = 0, pickedFolders = 0;
        RZLocalPicker::SetPickFiles([&](QWidget*, const QString&, const QString&) {
            ++pickedFiles;
            return QStringList();
        });
        RZLocalPicker::SetPickFolder([&](QWidget*, const QString&, const QString&) {
            ++pickedFolders;
            return QString();
        });
        QStringList dialogs;
        rztest::ModalDriver<QDialog> answer([&dialogs](QDialog* dialog) {
            dialogs << dialog->metaObject()->className();
            dialog->reject();
        });
        Select({"a.txt"});
        QAction* action = MenuItem(icons()->BuildMenu(PointOf("a.txt")), item);
        QVERIFY(action && action->isEnabled());
        action->trigger();

        const QString fid = IdOf("a.txt");
        if (item == "新建文件夹")
            QCOMPARE(Part(server().requests("dir/create_dir").at(0), "create_name"), QString("新建文件夹"));
        else if (item == "上传")
            QCOMPARE(pickedFiles, 1);
        else if (item == "下载")
            QCOMPARE(pickedFolders, 1);  // no default folder: the user is asked for one
        else if (item == "删除")
            QCOMPARE(dialogs, QStringList{"RZFileContolMessageDlg"});
        else if (item == "改名")
            QVERIFY(icons()->GetEditor());
        else if (item == "移动")
            QCOMPARE(dialogs, QStringList{"QMoveFileDlg"});
        else if (item == "分享")
            QCOMPARE(Part(server().requests("file/share_file").at(0), "fid"), fid);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("result");
        QTest::newRow("file renamed") << "a.txt" << 0;
        QTest::newRow("file refused") << "a.txt" << int(rzresult::kNameTaken);
        QTest::newRow("folder renamed") << "Photos" << 0;
    }
    void rename()
    {
        QFETCH(QString, item);
        QFETCH(int, result);
        const bool folder = item == "Photos";
        const QString id = IdOf(item);
        if (result != 0)
            server().setFault(folder ? "dir/rename_dir" : "file/rename_file", rzdev::Fault::err(result));
        rztest::ModalAnswerer notices(1);
        OpenRename(item, "renamed");
        QTest::mousePress(icons()->viewport(), Qt::LeftButton, {}, Empty());
        QVERIFY(!icons()->GetEditor());

        const auto sent = server().requests(folder ? "dir/rename_dir" : "file/rename_file");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], folder ? "dir_id" : "fid"), id);
        const QString shown = result == 0 ? "renamed" : item;
        QCOMPARE(RowOf(iconModel(), shown) >= 0, true);
        QCOMPARE(notices.shown.size(), result == 0 ? 0 : 1);
        FileInfo record;
        CRZDataMgr::InitInstance()->GetFileInfo(id, record);
        QCOMPARE(record.name, shown);
        const QString tip = iconModel()->index(RowOf(iconModel(), shown), 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains("文件名: " + shown), qPrintable(tip));
        if (folder)
            QCOMPARE(f.tree()->ItemOfFolder(id)->text(0), shown);
        else  // the old type comes from the old name: there is no type column
            QVERIFY2(tip.contains(result == 0 ? "类型: 文件" : "类型: txt"), qPrintable(tip));
    }

    // Listing the icons anew frees the items; the open rename must not touch them (ASan).
    void renameSurvivesAListing()
    {
        OpenRename("a.txt", "renamed");
        pane()->FreshShow();
        QVERIFY(!icons()->CurItem());
        rztest::PopupDriver menu([](QMenu*) {});
        QTest::mousePress(icons()->viewport(), Qt::RightButton, {}, PointOf("b"));
        QCOMPARE(icons()->CurItem()->text(), QString("b"));
        QTRY_VERIFY(!icons()->GetEditor());
        QCOMPARE(server().requestCount("file/rename_file"), 0);
        QVERIFY(RowOf(iconModel(), "a.txt") >= 0);
    }

    // A press that commits a refused rename, with the icons listed anew during the notice,
    // opens no menu for a press the user made before the notice.
    void aCommittingPressGoesNoFurther_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("listedDuringNotice");
        QTest::addColumn<int>("menus");
        QTest::newRow("renamed: the menu opens") << 0 << false << 1;
        QTest::newRow("refused") << int(rzresult::kNameTaken) << false << 0;
        QTest::newRow("refused, listed during the notice") << int(rzresult::kNameTaken) << true << 0;
    }
    void aCommittingPressGoesNoFurther()
    {
        QFETCH(int, result);
        QFETCH(bool, listedDuringNotice);
        QFETCH(int, menus);
        if (result != 0)
            server().setFault("file/rename_file", rzdev::Fault::err(result));
        OpenRename("a.txt", "renamed");
        QMenu* before = icons()->GetMenu();
        rztest::ModalDriver<QDialog> notice([&](QDialog* dialog) {
            if (listedDuringNotice)
                pane()->FreshShow();
            dialog->accept();
        });
        int popups = 0;
        rztest::PopupDriver menu([&popups](QMenu*) { ++popups; });
        QTest::mousePress(icons()->viewport(), Qt::RightButton, {}, PointOf("b"));
        QCOMPARE(server().requestCount("file/rename_file"), 1);
        QCOMPARE(popups, menus);
        QCOMPARE(icons()->GetMenu() != before, menus == 1);
        if (menus == 1)
            QCOMPARE(icons()->CurItem()->text(), QString("b"));
    }

    void deleteSelected()
    {
        const QString folder = IdOf("Photos");
        const QString file = IdOf("a.txt");
        Select({"Photos", "a.txt"});
        QSignalSpy toTree(pane(), &RZFileView::SigFolderDel);
        rztest::ModalAnswerer answers(1);
        MenuItem(icons()->BuildMenu(PointOf("a.txt")), "删除")->trigger();
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(Part(server().requests("dir/delete_dir").at(0), "dir_id"), folder);
        QCOMPARE(Part(server().requests("file/delete_file").at(0), "fid"), file);
        QCOMPARE(Names(iconModel()), QStringList{"b"});
        QVERIFY(!f.tree()->ItemOfFolder(folder));
        QCOMPARE(toTree.count(), 1);
        QCOMPARE(QWaitMessageWidget::InitInstance()->parentWidget(), icons());
        // What was selected is gone: the buttons and the text follow.
        QVERIFY(!ButtonOn("删除"));
        QCOMPARE(pane()->LastSelFileInfo(), QString());
    }

    // The menu's "删除" is off then; the slot itself asks nothing and sends nothing either.
    void deleteWithNothingSelectedDoesNothing()
    {
        icons()->clearSelection();
        QVERIFY(!MenuItem(icons()->BuildMenu(Empty()), "删除")->isEnabled());
        rztest::ModalAnswerer answers(1);
        icons()->Slot_MenuDel();
        pane()->GetRowView()->Slot_MenuDel();
        QCOMPARE(answers.shown.size(), 0);
        QCOMPARE(server().requestCount("file/delete_file") + server().requestCount("dir/delete_dir"), 0);
    }

    void doubleClick()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        int asked = 0;
        RZLocalPicker::SetPickFolder([&asked](QWidget*, const QString&, const QString&) {
            ++asked;
            return QString();
        });
        Select({"b"});
        QTest::mouseDClick(icons()->viewport(), Qt::LeftButton, {}, PointOf("a.txt"));
        QCOMPARE(asked, 1);  // a file is downloaded, opened when done
        std::set<QString> selected;
        icons()->GetSelIndexs(selected);
        QCOMPARE(selected, std::set<QString>{IdOf("a.txt")});
        QCOMPARE(model->GetCurrentDirID(), f.caseFolder);

        Select({"a.txt"});
        QVERIFY(ButtonOn("删除"));
        const QString photos = IdOf("Photos");
        QTest::mouseDClick(icons()->viewport(), Qt::LeftButton, {}, PointOf("Photos"));
        QCOMPARE(model->GetCurrentDirID(), photos);
        QCOMPARE(pane()->GetViewType(), ViewShow_Icons);
        QCOMPARE(Names(iconModel()), QStringList{"2011"});
        QString from = f.caseFolder;
        QCOMPARE(model->GetNextDirFromStack(from), photos);
        // What was selected is gone with the folder it was in.
        QVERIFY(!ButtonOn("删除") && !ButtonOn("下载") && !ButtonOn("移动") && !ButtonOn("分享"));
        QCOMPARE(pane()->LastSelFileInfo(), QString());

        // An icon whose record is gone does nothing.
        const QString inner = IdOf("2011");
        model->EraseFileInfo(inner, photos);
        QTest::mouseDClick(icons()->viewport(), Qt::LeftButton, {}, PointOf("2011"));
        QCOMPARE(model->GetCurrentDirID(), photos);
    }

    void selectionTextAndPresses()
    {
        Select({"Photos"});
        QCOMPARE(pane()->LastSelFileInfo(), QString("文件夹名:Photos "));
        Select({"a.txt"});
        QCOMPARE(pane()->LastSelFileInfo(), QString("文件名:a.txt 文件大小:0.00K "));
        QVERIFY(ButtonOn("分享"));
        Select({"a.txt", "b"});
        QCOMPARE(pane()->LastSelFileInfo(), QString("您共选择了2个文件"));
        QVERIFY(!ButtonOn("分享") && ButtonOn("删除"));

        // A middle press on an item makes it the rename target and opens nothing.
        int popups = 0;
        rztest::PopupDriver menu([&popups](QMenu*) { ++popups; });
        QTest::mousePress(icons()->viewport(), Qt::MiddleButton, {}, PointOf("b"));
        QCOMPARE(icons()->CurItem()->text(), QString("b"));
        QCOMPARE(popups, 0);
        // A left press on empty space clears the selection and the text.
        QTest::mousePress(icons()->viewport(), Qt::LeftButton, {}, Empty());
        QVERIFY(icons()->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(pane()->LastSelFileInfo(), QString());
        QVERIFY(!ButtonOn("删除"));
    }

    // The view's own key handling stays off: keys that the window does not route move nothing
    // and start no search. F2, Delete and the moves (the arrows, Home, End, the page keys) are the
    // window's (test_panekeys).
    void keysDoNothing()
    {
        Select({"a.txt"});
        for (int key : {int(Qt::Key_Space), int(Qt::Key_Asterisk), int(Qt::Key_B)}) {
            // "b" names an icon: the list view's own search would select it.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_B ? QString("b") : QString());
            QCoreApplication::sendEvent(icons(), &press);
        }
        std::set<QString> selected;
        icons()->GetSelIndexs(selected);
        QCOMPARE(selected, std::set<QString>{IdOf("a.txt")});
        QVERIFY(!icons()->GetEditor());
    }

    void dropReachesTheUploadIntake()
    {
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        QRZWorkingThreadMgr::InitStatnce()->DispatchTimer()->stop();  // read what was queued
        const QString local = f.service->makeFile(QString("drop%1/Photos/x.jpg").arg(f.caseNumber), "x");
        const QString folder = QFileInfo(local).path();
        const int mark = queue->NextTaskId();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder)});
        const QPoint at = icons()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(icons()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(icons()->viewport(), &drop);
        QTRY_COMPARE(queue->NextTaskId() - mark, 2);
        _TaskInfo created;
        QVERIFY(queue->GetTask(mark, created));
        // "Photos" is shown among the icons: the dropped folder takes the next free name.
        QCOMPARE(created.action.path, folder + "/Photos(1)");
        QCOMPARE(created.action.file.pid, f.caseFolder);
        queue->ClearAllUploadTask();
    }

    void modelsOfferMoveOnly()
    {
        QCOMPARE(iconModel()->supportedDragActions(), Qt::DropActions(Qt::MoveAction));
        QCOMPARE(pane()->GetRowView()->model()->supportedDragActions(), Qt::DropActions(Qt::MoveAction));
    }
};

RZ_TEST_MAIN(IconViewTest)
#include "test_iconview.moc"
