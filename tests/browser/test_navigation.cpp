// A user's walk through the browser: tree clicks, opening folders, up and back, rows and
// icons, the recycle bin and the hot files, against the stand-in service.
#include "DiskSeed.h"
#include "DragLabel.h"
#include "QRZToolBarWidget.h"
#include "QToolBarWidgetTop.h"
#include "QViewChangeLabel.h"
#include "QWaitMessageWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZHttpMgr.h"
#include "RZListView.h"
#include "RZTreeView.h"
#include "TestService.h"
#include "rztest.h"

#include <QLabel>

using namespace rztest;

class NavigationTest : public QObject {
    Q_OBJECT

    RZFileView* pane = nullptr;
    RZFolderTree* tree = nullptr;

    void PressTree(QTreeWidgetItem* item)
    {
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    void PressTool(const char* key)
    {
        DragLabel* button = pane->GetToolBar()->Button(QString::fromUtf8(key));
        QVERIFY2(button, key);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    }
    void DoubleClickRow(const QString& name)
    {
        RZTreeView* rows = pane->GetRowView();
        const int row = RowOf(rows->model(), name);
        QVERIFY2(row >= 0, qPrintable(name));
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(row, 0)).center());
    }
    QStringList Shown() const
    {
        return Names(pane->GetViewType() == ViewShow_Icons ? pane->GetIconView()->model() : pane->GetRowView()->model());
    }
    QString Current() const { return CRZDataMgr::InitInstance()->GetCurrentDirID(); }
    QString PathText() const { return pane->GetPathBar()->PathLabel()->text(); }

private slots:
    void walk()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Rezmo);
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(service.account().toStdString(), service.password().toStdString()), 0);
        const std::string uid = service.uid().toStdString();
        const QString photos = QString::fromStdString(service->addFolder(uid, "0", "Photos"));
        const QString y2011 = QString::fromStdString(service->addFolder(uid, photos.toStdString(), "2011"));
        service->addFile(uid, y2011.toStdString(), "beach.jpg", "jpeg");
        service->addFile(uid, photos.toStdString(), "cover.png", "png");
        service->addFile(uid, "0", "readme.txt", "hello");
        const std::string music = service->addHotCategory("0", "音乐");
        service->addHotCategory(music, "流行");

        CRZDataMgr* model = CRZDataMgr::InitInstance();
        QCOMPARE(model->LoadServerFileMap(), 1);

        QWidget window;
        window.resize(1000, 700);
        tree = new RZFolderTree(&window);
        pane = new RZFileView(&window);
        tree->setGeometry(0, 0, 200, 700);
        tree->setMinimumWidth(100);
        pane->setGeometry(200, 0, 800, 700);
        connect(tree, &RZFolderTree::FolderClick, pane, &RZFileView::SlotFolderClick);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        model->SetCurrentDirID("0");
        tree->FreshAll();  // the first load lists the root
        QCOMPARE(Shown(), QStringList({"Photos", "readme.txt"}));
        QCOMPARE(PathText(), QString("    我的Rezmo"));

        // Tree click, then open a folder by double click.
        PressTree(tree->ItemOfFolder(photos));
        QCOMPARE(Current(), photos);
        QCOMPARE(Shown(), QStringList({"2011", "cover.png"}));
        QCOMPARE(PathText(), QString("    我的Rezmo\\Photos"));
        DoubleClickRow("2011");
        QCOMPARE(Current(), y2011);
        QCOMPARE(Shown(), QStringList({"beach.jpg"}));
        QCOMPARE(PathText(), QString("    我的Rezmo\\Photos\\2011"));

        // Up climbs to the parent, back goes down the opened path again, and no further.
        PressTool("向前");
        QCOMPARE(Current(), photos);
        PressTool("向后");
        QCOMPARE(Current(), y2011);
        PressTool("向后");
        QCOMPARE(Current(), y2011);

        // Icons and back to rows, from the path bar's switches.
        QTest::mousePress(pane->GetPathBar()->IconsSwitch(), Qt::LeftButton);
        QCOMPARE(pane->GetViewType(), ViewShow_Icons);
        QVERIFY(pane->GetIconView()->isVisible());
        QVERIFY(!pane->GetRowView()->isVisible());
        QCOMPARE(Shown(), QStringList({"beach.jpg"}));
        PressTool("向前");
        QCOMPARE(Current(), photos);
        QCOMPARE(Shown(), QStringList({"2011", "cover.png"}));
        QTest::mousePress(pane->GetPathBar()->RowsSwitch(), Qt::LeftButton);
        QCOMPARE(pane->GetViewType(), ViewShow_Rows);
        QVERIFY(pane->GetRowView()->isVisible());
        QCOMPARE(Shown(), QStringList({"2011", "cover.png"}));

        // The recycle bin: its own tool bar, no switches; the current folder stays.
        PressTree(tree->GetRecycleItem());
        QCOMPARE(pane->GetViewType(), ViewShow_Recycle);
        QCOMPARE(PathText(), QString("    回收站"));
        QVERIFY(pane->GetToolBar()->Button("还原"));
        QVERIFY(!pane->GetToolBar()->Button("向前"));
        QVERIFY(!pane->GetPathBar()->IconsSwitch()->isVisible());
        QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
        QCOMPARE(Current(), photos);
        // Nothing selected: "还原" is off, and a press on it neither signals nor asks the service.
        QVERIFY(!pane->GetToolBar()->Button("还原")->IsActionEnabled());
        QSignalSpy restore(pane->GetToolBar(), &QRZToolBarWidget::SignalReStoreRaclFiles);
        service->clearLog();
        PressTool("还原");
        QCOMPARE(restore.count(), 0);
        QVERIFY(service->requests().empty());
        QCOMPARE(pane->GetViewType(), ViewShow_Recycle);
        pane->ChangeShowType(ViewShow_Icons);  // back to the current folder, as icons
        QCOMPARE(pane->GetViewType(), ViewShow_Icons);
        QCOMPARE(Shown(), QStringList({"2011", "cover.png"}));
        QVERIFY(pane->GetToolBar()->Button("向前"));

        // The hot files: categories in the tool bar, the rows under their own header.
        service->clearLog();
        PressTree(tree->GetHotFilesItem());
        QCOMPARE(pane->GetViewType(), ViewShow_HotFiles);
        QVERIFY(service->requestCount("cate/getList") >= 1);
        QStringList labels;
        for (QLabel* label : pane->GetToolBar()->ToolLabels())
            labels << label->text();
        QCOMPARE(labels, QStringList({"全部", "音乐"}));
        QCOMPARE(pane->GetRowView()->model()->headerData(2, Qt::Horizontal).toString(), QString("下载量"));
        QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
        QVERIFY(pane->GetRowView()->isVisible());

        // Back to the own files: the layout chosen last (icons) comes back.
        PressTree(tree->GetRootItem());
        QCOMPARE(pane->GetViewType(), ViewShow_Icons);
        QCOMPARE(Shown(), QStringList({"Photos", "readme.txt"}));
        pane->ChangeShowType(ViewShow_Rows);
        PressTool("向前");  // up from the root lists the root again
        QCOMPARE(Current(), QString("0"));
        QCOMPARE(Shown(), QStringList({"Photos", "readme.txt"}));
        QTest::mousePress(pane->GetPathBar()->IconsSwitch(), Qt::LeftButton);
        PressTool("向前");  // in icons it does nothing
        QCOMPARE(Shown(), QStringList({"Photos", "readme.txt"}));
    }
};

RZ_TEST_MAIN(NavigationTest)
#include "test_navigation.moc"
