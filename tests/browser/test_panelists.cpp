// The file pane's lists from the stand-in: the full refresh (also one failing half way), the
// recycle bin, the hot files by category and page, and saving hot files into the own disk.
#include "DragLabel.h"
#include "QRZToolBarWidget.h"
#include "RZFileTexts.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFilePageLabel.h"
#include "RZHotFilePageWidget.h"
#include "RZHotFileSecMenuWidget.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QMenu>

using namespace rztest;

// Every case shares the hot categories and the 121 hot files built once in initTestCase; each case
// gets a fresh case folder from NewCase and is closed by cleanup, so a case that saves a hot file
// must pick a name no other case saves.
class PaneListsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    // Account id returned by addAccount; every hot file is created under this owner.
    std::string owner;
    // cateBig is top-level with two children, cateThird sits one level below cateSub1, and
    // cateMarkup is top-level with a name that looks like rich text.
    std::string cateBig, cateSub1, cateSub2, cateThird, cateMarkup;
    // Hot file name to the id the server gave it; HotId reads it with at(), so an unknown name
    // throws instead of yielding an empty id.
    std::map<std::string, std::string> hotByName;

    // Opens the hot files by their folder text, then drops the request log so later request checks
    // see only what the case itself causes.
    void ShowHotFiles()
    {
        f.pane()->SlotFolderClick("热门文件");
        f.server().clearLog();
    }

    // The label list can hold plain QLabels, hence the dynamic_cast; the first category label with
    // a matching id wins and nullptr means none matched.
    RZHotFileCateLabel* CategoryLabel(const std::vector<QLabel*>& labels, const std::string& id) const
    {
        for (QLabel* label : labels)
            if (auto* cate = dynamic_cast<RZHotFileCateLabel*>(label); cate && cate->GetCateID() == QString::fromStdString(id))
                return cate;
        return nullptr;
    }

    // Hidden second-row labels stay in SecondCateLabels, so only the visible ones count as the row
    // a user sees.
    std::vector<QLabel*> SecondRow() const
    {
        const auto& row = f.pane()->GetToolBar()->SecondCateLabels();
        std::vector<QLabel*> labels;
        for (RZHotFileCateLabel* label : row)
            if (label->isVisible())
                labels.push_back(label);
        return labels;
    }

    // A hot file's save link lives as an index widget in column 4 of its row; qobject_cast yields
    // null if that cell holds any other widget.
    RZHotFileCtrlLabel* LinkOf(const QString& name) const
    {
        const int row = RowOf(f.rowModel(), name);
        return qobject_cast<RZHotFileCtrlLabel*>(f.rows()->indexWidget(f.rowModel()->index(row, 4)));
    }

    QString HotId(const QString& name) const { return QString::fromStdString(hotByName.at(name.toStdString())); }

    // Children of folder "0", the root, as held in the data manager's model rather than on the
    // server; saveLinks counts them to see whether a saved copy reached the model.
    std::vector<QString> RootChildren() const
    {
        std::vector<QString> ids;
        CRZDataMgr::InitInstance()->GetDirFiles("0", ids);
        return ids;
    }

private slots:
    // cateBig ends up with 120 files and cateSub1 with one, so listing cateBig counts 121: three
    // pages of 50, the last holding 21.
    void initTestCase()
    {
        f.Start();
        owner = f.server().addAccount("owner@rezmo.test", "Owner-Pass-1");
        cateBig = f.server().addHotCategory("0", "大类");
        cateSub1 = f.server().addHotCategory(cateBig, "子类一");
        cateSub2 = f.server().addHotCategory(cateBig, "子类二");
        cateThird = f.server().addHotCategory(cateSub1, "第三层");
        cateMarkup = f.server().addHotCategory("0", "<b>粗</b>");
        for (int k = 0; k < 120; ++k) {
            const std::string name = "hot" + std::to_string(k) + ".txt";
            hotByName[name] = f.server().addHotFile(cateBig, owner, name, "hot bytes " + std::to_string(k), k);
        }
        hotByName["sub.txt"] = f.server().addHotFile(cateSub1, owner, "sub.txt", "sub");
    }
    void init() { f.NewCase(); }
    // The pop-up is a shared instance from InitInstance; hiding it here keeps a hover in one case
    // from leaving it open in the next.
    void cleanup()
    {
        RZHotFileSecMenuWidget::InitInstance()->hide();
        f.EndCase();
    }

    // The disk is swapped only for a complete one; a listing that fails at folder k keeps
    // the disk as it was before and the user is told.
    void refreshKeepsTheOldDiskWhenAListingFails_data()
    {
        // nth(failAt) makes the failAt-th dir/getlist request fail with code 99; request 1 is the
        // root listing.
        QTest::addColumn<int>("failAt");  // the listing request that fails; 0: none
        QTest::newRow("complete") << 0;
        QTest::newRow("root listing") << 1;
        QTest::newRow("third folder") << 3;
    }
    // With failAt 3, the root and the next folder list fine and the third fails, so new.txt must
    // stay unlisted while every folder taken before survives.
    void refreshKeepsTheOldDiskWhenAListingFails()
    {
        QFETCH(int, failAt);
        const std::string dir = f.caseFolder.toStdString();
        const std::string x = f.server().addFolder(f.uid, dir, "X");
        f.server().addFolder(f.uid, x, "X1");
        f.server().addFile(f.uid, dir, "old.txt", "o");
        f.Reload();
        // Snapshot taken after Reload but before new.txt exists, so a completed refresh adds a
        // file but no folder.
        std::map<QString, FileInfo> before;
        CRZDataMgr::InitInstance()->GetServerDirsTree(before);
        f.server().addFile(f.uid, dir, "new.txt", "n");
        if (failAt)
            f.server().setFault("dir/getlist", rzdev::Fault::err(99, 1).nth(failAt));

        f.pane()->GetToolBar()->FreshAll();

        const bool complete = failAt == 0;
        // Proves the failing request was actually reached; with no fault at least the root was
        // listed.
        QVERIFY(f.server().requestCount("dir/getlist") >= std::max(failAt, 1));
        QCOMPARE(Names(f.rowModel()).contains("new.txt"), complete);
        QVERIFY(Names(f.rowModel()).contains("old.txt"));
        std::map<QString, FileInfo> after;
        CRZDataMgr::InitInstance()->GetServerDirsTree(after);
        QCOMPARE(after.size(), before.size());  // every folder still there, none half loaded
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), f.caseFolder);
        QCOMPARE(f.pane()->LastNotice().isEmpty(), complete);
        // Both views are expected enabled again after the refresh, whether it completed or failed.
        QVERIFY(f.rows()->isEnabled() && f.tree()->isEnabled());
        QVERIFY(f.tree()->ItemOfFolder(QString::fromStdString(x)));
    }

    // The case folder is binned behind the pane's back, so the refresh must fall back to the root
    // "0" instead of a folder that no longer exists.
    void refreshAfterTheShownFolderWentShowsTheRoot()
    {
        f.Reload();
        QCOMPARE(f.BinFolder(f.caseFolder), 0);  // from another device
        f.pane()->StartFresh();
        QCOMPARE(CRZDataMgr::InitInstance()->GetCurrentDirID(), QString("0"));
        // A folder named after caseNumber - 1 is expected among the root's entries, which shows
        // the root listing is the one displayed.
        QVERIFY(Names(f.rowModel()).contains(QString("case%1").arg(f.caseNumber - 1)));
    }

    // The file is created with a fixed creation time, so its later deletion time necessarily
    // differs.
    void theBinListsOnItsPress()
    {
        const std::string dir = f.caseFolder.toStdString();
        const std::string folder = f.server().addFolder(f.uid, dir, "gone");
        const std::string file = f.server().addFile(f.uid, dir, "gone.txt", "12345", 1500000000);
        QCOMPARE(f.BinFolder(folder), 0);
        QCOMPARE(f.BinFile(file), 0);
        f.Reload();

        f.pane()->SlotFolderClick("回收站");

        // A single request asks for page 1 with 5000 entries.
        const auto sent = f.server().requests("recycle/get_list");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], "page"), QString("1"));
        QCOMPARE(Part(sent[0], "page_size"), QString("5000"));
        QCOMPARE(Names(f.rowModel()), (QStringList{"gone", "gone.txt"}));  // the service's order
        // Folder row: empty size column and the type text "文件夹"; file row: size 5, the byte count
        // of "12345", and type "txt" from its extension.
        QCOMPARE(f.rowModel()->index(0, 1).data().toString(), QString());
        QCOMPARE(f.rowModel()->index(0, 2).data().toString(), QString("文件夹"));
        QCOMPARE(f.rowModel()->index(1, 1).data().toString(), QString("5"));
        QCOMPARE(f.rowModel()->index(1, 2).data().toString(), QString("txt"));
        // back() is the entry binned last, the file, which is row 1.
        const rzdev::RecycleState entry = f.server().disk(f.uid).recycle.back();
        QCOMPARE(f.rowModel()->index(1, 3).data().toString(), RZFileTexts::TimeText(QString::number(entry.dtime)));
        QVERIFY(entry.dtime != entry.ctime);  // the deletion time, not the creation time
        QVERIFY(f.pane()->LastNotice().isEmpty());
    }

    // A bin that could not be listed is not an empty bin; nor can it be emptied unseen.
    void aFailedBinListIsReported_data()
    {
        QTest::addColumn<rzdev::Fault>("fault");
        QTest::newRow("token expired") << rzdev::Fault::err(702);
        QTest::newRow("no usable answer") << rzdev::Fault::of(rzdev::Fault::NotJson);
        QTest::newRow("empty body") << rzdev::Fault::of(rzdev::Fault::EmptyBody);
    }
    void aFailedBinListIsReported()
    {
        QFETCH(rzdev::Fault, fault);
        // Something lies in the bin, so only the failure can leave it unseen.
        const std::string file = f.server().addFile(f.uid, f.caseFolder.toStdString(), "gone.txt", "x");
        QCOMPARE(f.BinFile(file), 0);
        f.server().setFault("recycle/get_list", fault);
        f.pane()->SlotFolderClick("回收站");
        QCOMPARE(f.rowModel()->rowCount(), 0);
        QCOMPARE(f.pane()->LastNotice(), QString("回收站列表获取失败,请稍后重试."));
        // The empty-bin button must look and act disabled; after the faults are cleared, a press
        // with a "yes" answer ready still sends no truncate and asks nothing.
        DragLabel* clear = f.pane()->GetToolBar()->Button("清空回收站");
        QVERIFY(clear);
        QVERIFY(!clear->IsActionEnabled());
        QCOMPARE(clear->pixmap().toImage(), QPixmap(DragLabel::ImagePath("清空回收站", DragLabel::Image_Disabled)).toImage());
        f.server().clearFaults();
        f.server().clearLog();
        ModalAnswerer yes(1);
        QTest::mousePress(clear, Qt::LeftButton);
        QCOMPARE(f.server().requestCount("recycle/truncate_recycle"), 0);
        QVERIFY(yes.shown.isEmpty());
    }

    void hotFilesPageByPage()
    {
        // A press on the tree's "热门文件" lists the hot files and shows the pager in the window.
        RZFolderTree* tree = f.tree();
        tree->FreshAll();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->GetHotFilesItem()).center());
        RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
        QCOMPARE(pager->parentWidget(), f.window.get());
        QVERIFY(pager->isVisible());
        QCOMPARE(f.pane()->GetViewType(), ViewShow_HotFiles);
        // The first page holds 50 rows even before a category is picked.
        QCOMPARE(f.rowModel()->rowCount(), 50);
        // Any other press hides it again.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->GetRecycleItem()).center());
        QVERIFY(!pager->isVisible());
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->GetHotFilesItem()).center());
        f.server().clearLog();
        // The request log is cleared first, so exactly one file/hot request is expected from this
        // press.
        QTest::mousePress(CategoryLabel(f.pane()->GetToolBar()->ToolLabels(), cateBig), Qt::LeftButton);

        auto sent = f.server().requests("file/hot");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], "cid"), QString::fromStdString(cateBig));
        QCOMPARE(Part(sent[0], "page_no"), QString("1"));
        QCOMPARE(Part(sent[0], "page_size"), QString("50"));
        QCOMPARE(f.rowModel()->rowCount(), 50);
        QStringList numbers;
        for (RZHotFilePageLabel* label : pager->PageLabels())
            numbers << label->text();
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));  // 121 files: 120 and the sub-category's
        QCOMPARE(LinkOf("hot0.txt")->CtrlText(), QString("保存到Rezmo"));

        f.server().clearLog();
        // Index 2 is the page label "3"; 121 - 2 * 50 leaves 21 rows, and the current page's label
        // turns bold.
        QTest::mousePress(pager->PageLabels().at(2), Qt::LeftButton);
        sent = f.server().requests("file/hot");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], "page_no"), QString("3"));
        QCOMPARE(Part(sent[0], "cid"), QString::fromStdString(cateBig));
        QCOMPARE(f.rowModel()->rowCount(), 21);
        QVERIFY(pager->PageLabels().at(2)->font().bold());
    }

    // The pager lies over the bottom strip of the rows, in the window's coordinates.
    void thePagerFollowsTheRows()
    {
        ShowHotFiles();
        RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
        // QTRY because the pager is resized and moved only once the resize has gone through the
        // layout; it ends 15 px narrower than the rows and 20 px tall, ending just above their
        // bottom.
        f.window->resize(1100, 650);
        QTRY_COMPARE(pager->width(), f.rows()->width() - 15);
        const QPoint bottom = f.rows()->mapTo(f.window.get(), QPoint(0, f.rows()->height() - 1));
        QCOMPARE(pager->pos(), QPoint(bottom.x(), bottom.y() - 20));
        QCOMPARE(pager->height(), 20);

        // The rows end 50 px above the view's bottom, so the pager covers none; the other
        // lists reach the bottom again.
        const QWidget* area = f.rows()->viewport();
        QVERIFY(!QRect(area->mapTo(f.window.get(), QPoint(0, 0)), area->size()).intersects(pager->geometry()));
        QVERIFY(f.rows()->height() - area->geometry().bottom() > 50);
        f.pane()->SlotFolderClick("回收站");
        QVERIFY(f.rows()->height() - area->geometry().bottom() < 5);
    }

    void categoriesByPressAndPopup()
    {
        ShowHotFiles();
        QRZToolBarWidget* bar = f.pane()->GetToolBar();
        // The markup name must show literally, as plain text, not as bold rich text.
        RZHotFileCateLabel* markup = CategoryLabel(bar->ToolLabels(), cateMarkup);
        QVERIFY(markup);
        QCOMPARE(markup->textFormat(), Qt::PlainText);
        QCOMPARE(markup->text(), QString("<b>粗</b>"));

        // A press on a top-level category: its sub-categories in the second row, its files.
        QTest::mousePress(CategoryLabel(bar->ToolLabels(), cateBig), Qt::LeftButton);
        // Only cateBig's direct children appear; cateThird, below cateSub1, is not in this row.
        QTRY_COMPARE(SecondRow().size(), size_t(2));
        QVERIFY(CategoryLabel(SecondRow(), cateSub1) && CategoryLabel(SecondRow(), cateSub2));
        QCOMPARE(Part(f.server().requests("file/hot").back(), "cid"), QString::fromStdString(cateBig));

        // A hover opens the pop-up; a press on a sub-category there lists it and marks it.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(CategoryLabel(bar->ToolLabels(), cateBig), &enter);
        RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
        QVERIFY(popup->isVisible());
        // The first pop-up label is cateSub1, the first child created under cateBig.
        RZHotFileCateLabel* sub = popup->SecLabels().front();
        QCOMPARE(sub->GetCateID(), QString::fromStdString(cateSub1));
        f.server().clearLog();
        QTest::mousePress(sub, Qt::LeftButton);
        QCOMPARE(Part(f.server().requests("file/hot").back(), "cid"), QString::fromStdString(cateSub1));
        QCOMPARE(Names(f.rowModel()), QStringList{"sub.txt"});
        QVERIFY(sub->font().bold());
        // Only two levels are fetched: the second row keeps the sub-categories shown before.
        QTRY_COMPARE(SecondRow().size(), size_t(2));

        // A right press does nothing.
        f.server().clearLog();
        QTest::mousePress(CategoryLabel(SecondRow(), cateSub2), Qt::RightButton);
        QCOMPARE(f.server().requestCount("file/hot"), 0);

        // The bar makes room for the second row, which shows with the hot files only.
        for (QLabel* label : SecondRow())
            QVERIFY(label->geometry().bottom() < bar->height());
        f.pane()->SlotFolderClick(f.caseFolder);
        QVERIFY(SecondRow().empty());
        // After leaving the hot files the bar shrinks above where the hidden labels sat; QTRY
        // since the new height comes from a later layout pass.
        QTRY_VERIFY(bar->height() < bar->SecondCateLabels().front()->geometry().bottom());
        ShowHotFiles();
        QCOMPARE(SecondRow().size(), size_t(2));
    }

    void aFailedHotFileListIsReported()
    {
        // An HTML 500 page instead of an answer leaves no rows, no page numbers and a notice.
        f.server().setFault("file/hot", rzdev::Fault::of(rzdev::Fault::HtmlError500));
        f.pane()->SlotFolderClick("热门文件");
        QCOMPARE(f.rowModel()->rowCount(), 0);
        QVERIFY(RZHotFilePageWidget::InitInstance()->PageLabels().empty());
        QCOMPARE(f.pane()->LastNotice(), QString("热门文件列表获取失败,请稍后重试."));
    }

    void saveLinks_data()
    {
        // An empty answer keeps the server's success, text starting with '{' is sent back raw, and
        // any other text is an error code turned into a fault by FaultFor.
        QTest::addColumn<QString>("answer");  // "", or a scripted answer
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<bool>("added");
        QTest::newRow("saved") << "" << "已保存" << true;
        QTest::newRow("name taken counts as saved") << "4" << "已保存" << false;
        QTest::newRow("no usable answer") << "99" << "保存失败,点击重试" << false;
        QTest::newRow("token expired") << "702" << "保存失败,点击重试" << false;
        // Success without the copy's id: nothing to stand for it in the model.
        QTest::newRow("saved without an id") << "{\"err_code\":0,\"data\":{}}" << "已保存" << false;
    }
    void saveLinks()
    {
        QFETCH(QString, answer);
        QFETCH(QString, linkText);
        QFETCH(bool, added);
        f.Reload();
        ShowHotFiles();
        if (answer.startsWith('{'))
            f.server().setFault("file/save_file_to_my_box", rzdev::Fault::raw(answer.toStdString()));
        else if (!answer.isEmpty())
            f.server().setFault("file/save_file_to_my_box", FaultFor(answer.toInt()));
        const QString name = QString("hot%1.txt").arg(20 + f.caseNumber);  // on the first page, saved by no other case
        // Root children before the press; a real save adds exactly one.
        const size_t rootBefore = RootChildren().size();
        RZHotFileCtrlLabel* link = LinkOf(name);
        QTest::mousePress(link, Qt::LeftButton);

        const auto sent = f.server().requests("file/save_file_to_my_box");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(Part(sent[0], "fid"), HotId(name));  // the row's id, from its name cell
        QCOMPARE(link->CtrlText(), linkText);
        QCOMPARE(link->text(), linkText);
        QCOMPARE(RootChildren().size(), rootBefore + (added ? 1 : 0));
        // The new copy is the last root child, lies in "0" under the hot file's name, has an id of
        // its own and exists on the server's disk.
        if (added) {
            FileInfo copy;
            QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(RootChildren().back(), copy));
            QCOMPARE(copy.pid, QString("0"));
            QCOMPARE(copy.name, name);
            QVERIFY(copy.id != HotId(name));
            QVERIFY(f.server().disk(f.uid).fileById(copy.id.toStdString()));
        }

        // A second press: saved links do nothing, failed ones try again.
        f.server().clearFaults();
        QTest::mousePress(link, Qt::LeftButton);
        const bool retried = linkText != "已保存";
        QCOMPARE(f.server().requestCount("file/save_file_to_my_box"), retried ? 2 : 1);
        QCOMPARE(link->CtrlText(), QString("已保存"));
    }

    // The link's own cell holds no id: the save reads it from the row's name cell.
    void saveByTheLinksOwnCell()
    {
        f.Reload();
        ShowHotFiles();
        const QString name = "hot40.txt";
        const QModelIndex linkCell = f.rowModel()->index(RowOf(f.rowModel(), name), 4);
        // 0 means the save went out; an invalid index returns 99 and sends nothing that the check
        // depends on.
        QCOMPARE(f.rows()->SaveHotFiles(linkCell), 0);
        QCOMPARE(Part(f.server().requests("file/save_file_to_my_box").back(), "fid"), HotId(name));
        QCOMPARE(f.rows()->SaveHotFiles(QModelIndex()), 99);
    }

    void saveTheSelectionFromTheMenu()
    {
        f.Reload();
        ShowHotFiles();
        const QStringList names{"hot10.txt", "hot11.txt", "hot12.txt"};
        // Only hot11's fid fails, so the three selected files still make three requests and just
        // hot11 shows the retry text.
        f.server().setFault("file/save_file_to_my_box", rzdev::Fault::err(99).when("fid", HotId("hot11.txt").toStdString()));
        f.Select(names);
        QMenu* menu = f.rows()->BuildMenu(QPoint(5, 5));
        QAction* save = nullptr;
        // The action is found by its trimmed text, so padding in the menu text does not matter.
        for (QAction* action : menu->actions())
            if (action->text().trimmed() == "保存到Rezmo")
                save = action;
        QVERIFY(save && save->isEnabled());
        save->trigger();

        QCOMPARE(f.server().requestCount("file/save_file_to_my_box"), 3);
        QCOMPARE(LinkOf("hot10.txt")->CtrlText(), QString("已保存"));
        QCOMPARE(LinkOf("hot11.txt")->CtrlText(), QString("保存失败,点击重试"));
        QCOMPARE(LinkOf("hot12.txt")->CtrlText(), QString("已保存"));
        QCOMPARE(LinkOf("hot13.txt")->CtrlText(), QString("保存到Rezmo"));  // not selected
    }
};

RZ_TEST_MAIN(PaneListsTest)
#include "test_panelists.moc"
