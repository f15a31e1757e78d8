// What could start a second call while one waits on the service: a timer, queued signals, the
// badge's, the tray's and the gear's menus, a menu opened before the wait, the hot files' hover
// pop-up, a rename left as the focus goes and a drop just before the wait. While the call is held
// at the stand-in none of them sends a request or puts up a question of its own; what a timer or
// a queued signal asked for is asked once after the wait; the other items of the menus do
// nothing, then or later; 退出 and 切换帐户 from each menu ask their question at once, and 取消
// lets the call finish as if nothing had been asked.
#include "RZFileContolMessageDlg.h"
#include "QMoveFileDlg.h"
#include "RZFloatWidget.h"
#include "RZGuiWait.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileSecMenuWidget.h"
#include "RZUpLoadTaskView.h"
#include "QRZToolBarWidget.h"
#include "QWaitMessageWidget.h"
#include "MenuTexts.h"
#include "SignedInWindow.h"
#include "TaskRows.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <thread>

using namespace rztest;

namespace {

const char kQuota[] = "file/get_quota";
const char kDelete[] = "file/delete_file";
const char kHotPage[] = "file/hot";
const char kNewFolder[] = "dir/create_dir";
const char kListing[] = "dir/getlist";
const char kBinList[] = "recycle/get_list";
const char kRename[] = "file/rename_file";
const int kHeldMs = 15000;
// In the counts expected after the wait: the requests of one walk of the whole disk.
const int kOneWalk = -1;

using Counts = QMap<QString, int>;  // requests by endpoint once the wait is over

void ClickItem(QMenu* menu, const QString& text)
{
    QAction* item = MenuItem(menu, text);
    QVERIFY2(item, qPrintable(text));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

}  // namespace

class NestedStartersTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    std::string coding;

    RZFloatWidget* badge() const { return f.window->FloatWidget(); }
    int Sent() { return int(f.server().requests().size()); }

    RZHotFileCateLabel* CategoryLabel(const std::string& id) const
    {
        for (QLabel* label : f.pane()->GetToolBar()->ToolLabels())
            if (auto* cate = dynamic_cast<RZHotFileCateLabel*>(label); cate && cate->GetCateID() == QString::fromStdString(id))
                return cate;
        return nullptr;
    }

    // The menu that the step opened, with its items other than the way out tried: they do
    // nothing. Null when none came up.
    QMenu* OpenMenu(const QString& menuName)
    {
        QMenu* menu = nullptr;
        if (menuName == "badge") {
            const QPoint at = badge()->rect().center();
            QTest::mouseClick(badge(), Qt::RightButton, {}, at);
            menu = badge()->ContextMenu();
        } else if (menuName == "tray") {
            emit f.window->TrayIcon()->activated(QSystemTrayIcon::Context);
            menu = f.window->TrayMenu();
        } else {
            QTest::mouseClick(f.window->findChild<QLabel*>("label_Set"), Qt::LeftButton);
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        if (!menu || !menu->isVisible())
            return nullptr;
        const QStringList others = menuName == "gear" ? QStringList{"我的Rezmo", "设置", "关于"} : QStringList{"显示主界面"};
        for (const QString& other : others)
            ClickItem(menu, other);
        return menu;
    }

private slots:
    void initTestCase()
    {
        f.Start();
        const std::string owner = f.server().addAccount("nestowner@rezmo.test", "Owner-Pass-1");
        coding = f.server().addHotCategory("0", "编程");
        const std::string sub = f.server().addHotCategory(coding, "C++");
        f.server().addHotFile(sub, owner, "sub.txt", "sub");
        f.server().addHotFile(coding, owner, "coding.txt", "coding");
    }

    void init()
    {
        f.NewCase();
        f.server().addFile(f.uid, f.caseFolder.toStdString(), "a.txt", "abc");
        f.server().addFile(f.uid, f.caseFolder.toStdString(), "b.txt", "bcd");
        f.Reload();
        // As after a login: the tree loaded, so the tray offers the whole menu.
        f.window->ConnectTreeLoad();
        f.window->SendSigLoadTreeItem();
        QVERIFY(f.window->IsTreeLoaded());
        f.pane()->SlotFolderClick(f.caseFolder);
    }

    void cleanup()
    {
        f.server().releaseGate();
        RZHotFileSecMenuWidget::InitInstance()->hide();
        CTaskDispModel::Instance()->ClearAllUpLoadTask();
        f.EndCase();
    }

    void startedDuringAWait_data()
    {
        QTest::addColumn<QString>("call");     // what waits: "delete" a.txt or the "space"
        QTest::addColumn<QString>("starter");  // what comes meanwhile
        QTest::addColumn<QString>("leave");    // the way out chosen from its menu, if any
        QTest::addColumn<Counts>("after");     // beyond the call's own space request
        const Counts none;
        QTest::newRow("a timer: uploads done") << "delete" << "timer" << "" << Counts{{kQuota, 1}};
        QTest::newRow("a queued signal: the tree loaded") << "delete" << "tree loaded" << "" << Counts{{kQuota, 1}};
        QTest::newRow("a queued reload of the tree") << "delete" << "reload" << "" << Counts{{kListing, kOneWalk}};
        QTest::newRow("a queued turn to the bin") << "delete" << "bin" << "" << Counts{{kBinList, 1}};
        QTest::newRow("the badge's menu, 退出") << "delete" << "badge" << "退出" << none;
        QTest::newRow("the badge's menu, 切换帐户") << "delete" << "badge" << "切换帐户" << none;
        QTest::newRow("the tray menu, 退出") << "delete" << "tray" << "退出" << none;
        QTest::newRow("the tray menu, 切换帐户") << "delete" << "tray" << "切换帐户" << none;
        QTest::newRow("the gear's menu, 退出") << "delete" << "gear" << "退出" << none;
        QTest::newRow("the gear's menu, 切换帐户") << "delete" << "gear" << "切换帐户" << none;
        QTest::newRow("the rows' menu opened before") << "space" << "menu before" << "" << none;
        QTest::newRow("the hover pop-up") << "space" << "hover" << "" << none;
        // The end's question takes the focus from the editor: the rename is sent after the wait.
        QTest::newRow("a rename left as the focus goes") << "space" << "rename" << "退出" << Counts{{kRename, 1}};
        // Its folder question comes after the wait, where it can be answered.
        QTest::newRow("a drop on the badge just before") << "space" << "drop" << "" << none;
    }

    void startedDuringAWait()
    {
        QFETCH(QString, call);
        QFETCH(QString, starter);
        QFETCH(QString, leave);
        QFETCH(Counts, after);
        const bool deletes = call == "delete";

        // Before the call: the badge up beside the window, a task row to finish, a menu open,
        // the hot files shown.
        badge()->show();
        QVERIFY(QTest::qWaitForWindowExposed(badge()));
        RZUpLoadTaskView* uploads = f.window->findChild<RZUpLoadTaskView*>();
        QVERIFY(uploads);
        QPointer<QMenu> before;
        if (starter == "timer") {
            CTaskDispModel::Instance()->InsertUploadItem("n1", "one.txt", "10", TaskType_UpLoad, TaskStatus_Waiting);
            CTaskDispModel::Instance()->InsertUploadItem("n2", "two.txt", "10", TaskType_UpLoad, TaskStatus_Waiting);
            QTRY_COMPARE(RowNames(uploads).size(), 2);
        } else if (starter == "menu before") {
            f.Select({"a.txt"});
            const QModelIndex cell = f.rowModel()->index(RowOf(f.rowModel(), "a.txt"), 0);
            const QPoint at = f.rows()->visualRect(cell).center();
            before = f.rows()->BuildMenu(at);
            before->popup(f.rows()->viewport()->mapToGlobal(at));
            QVERIFY(QTest::qWaitForWindowExposed(before));
        } else if (starter == "hover") {
            f.pane()->SlotFolderClick("热门文件");
            QVERIFY(CategoryLabel(coding));
        } else if (starter == "reload") {
            f.server().clearLog();
            f.tree()->FreshAllOnly();
            after[kListing] = f.server().requestCount(kListing);
            QVERIFY(after[kListing] > 0);
        } else if (starter == "rename") {
            const QModelIndex cell = f.rowModel()->index(RowOf(f.rowModel(), "b.txt"), 0);
            f.Select({"b.txt"});
            QAction* rename = MenuItem(f.rows()->BuildMenu(f.rows()->visualRect(cell).center()), "改名");
            QVERIFY(rename);
            rename->trigger();
            auto* editor = qobject_cast<QLineEdit*>(f.rows()->GetEditor());
            QVERIFY(editor);
            editor->setText("c.txt");
            editor->setFocus();
            QTRY_VERIFY(editor->hasFocus());
        }
        f.server().clearLog();
        f.server().setFault(deletes ? kDelete : kQuota, rzdev::Fault::of(rzdev::Fault::Stall, 1));

        // The delete's question is answered yes; the way out's, 取消 by a click, while the call
        // is still held. Any other box is one that should not have come.
        int leaveQuestions = 0, leaveAskedWhileHeld = 0, folderQuestions = 0, folderAskedWhileWaiting = 0;
        QStringList otherBoxes;
        bool held = false;
        ModalDriver<QDialog> boxes([&](QDialog* box) {
            if (qobject_cast<QMoveFileDlg*>(box)) {
                ++folderQuestions;
                folderAskedWhileWaiting += RZGuiWait::Waiting() ? 1 : 0;
                box->reject();
                return;
            }
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>())
                texts << label->text();
            const QString text = texts.join(' ');
            if (text.contains("是否删除选中文件到回收站")) {
                box->done(1);
            } else if (text.contains("是否退出Rezmo帐户") || text.contains("是否切换到Rezmo其他帐户")) {
                ++leaveQuestions;
                leaveAskedWhileHeld += held && RZGuiWait::Waiting() ? 1 : 0;
                QTest::mouseClick(box->findChild<QLabel*>("label_Cancel"), Qt::LeftButton);
            } else {
                otherBoxes << text;
                box->done(0);
            }
        });

        int sentWhenHeld = -1, sentAtRelease = -1;
        bool overlayKept = true;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            if (!f.server().waitGateReached(0))
                return;
            ticker.stop();
            held = RZGuiWait::Waiting();
            sentWhenHeld = Sent();
            if (starter == "timer") {
                // Two finished uploads, a tick of the panel apart: each asks for the space.
                CTaskDispModel::Instance()->EraseUpLoadItem("n1");
                QTRY_COMPARE(RowNames(uploads).size(), 1);
                CTaskDispModel::Instance()->EraseUpLoadItem("n2");
                QTRY_COMPARE(RowNames(uploads).size(), 0);
            } else if (starter == "tree loaded") {
                // The loader's signal, twice, from its thread: delivered inside the wait.
                int rebuilt = 0;
                QObject watch;
                connect(f.tree(), &RZFolderTree::FolderClick, &watch, [&] { ++rebuilt; });
                std::thread([this] {
                    f.window->SendSigLoadTreeItem();
                    f.window->SendSigLoadTreeItem();
                }).join();
                QTRY_VERIFY(rebuilt >= 2);
                overlayKept = QWaitMessageWidget::InitInstance()->isVisible();
            } else if (starter == "reload") {
                QMetaObject::invokeMethod(f.tree(), &RZFolderTree::FreshAllOnly, Qt::QueuedConnection);
                QMetaObject::invokeMethod(f.tree(), &RZFolderTree::FreshAllOnly, Qt::QueuedConnection);
            } else if (starter == "bin") {
                for (int twice = 0; twice < 2; ++twice)
                    QMetaObject::invokeMethod(f.pane(), "SlotFolderClick", Qt::QueuedConnection, Q_ARG(QString, "回收站"));
            } else if (starter == "menu before") {
                QVERIFY(before && before->isVisible());
                ClickItem(before, "新建文件夹");
                ClickItem(before, "删除");
                QVERIFY(before && before->isVisible());
                before->close();
            } else if (starter == "hover") {
                QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), CategoryLabel(coding)->mapToGlobal(QPointF(2, 2)));
                QApplication::sendEvent(CategoryLabel(coding), &enter);
                RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
                QVERIFY(QTest::qWaitForWindowExposed(popup));
                QVERIFY(!popup->SecLabels().empty());
                QTest::mouseClick(popup->SecLabels().front(), Qt::LeftButton);
                QTest::mouseClick(CategoryLabel(coding), Qt::LeftButton);
            } else if (starter != "drop") {
                // The badge's menu goes once it has closed (as the question comes up).
                QPointer<QMenu> menu = OpenMenu(starter == "rename" ? QString("tray") : starter);
                QVERIFY2(menu, "the menu did not open");
                QVERIFY(menu->isVisible());  // nothing was chosen
                QVERIFY(badge()->isVisible());  // 显示主界面 did nothing
                ClickItem(menu, leave);
                QTRY_COMPARE(leaveQuestions, 1);
                if (menu)
                    menu->close();
            }
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            sentAtRelease = Sent();
            f.server().releaseGate();
        });
        ticker.start(5);
        if (starter == "drop") {
            // Taken just before the call waits: its question is still to come.
            const QString local = f.service->localDir() + "/dropped.txt";
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("d") == 1);
            file.close();
            std::unique_ptr<QMimeData> data(UriList({QUrl::fromLocalFile(local)}));
            const QPoint at = badge()->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(badge(), &enter);
            QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(badge(), &drop);
            QVERIFY(drop.isAccepted());
        }
        if (deletes) {
            f.Select({"a.txt"});
            f.pane()->DeleteFiles();
        } else {
            f.window->SetUseSpaceInfo();
        }
        QTRY_VERIFY_WITH_TIMEOUT(sentAtRelease >= 0 && !RZGuiWait::Waiting(), kHeldMs);
        ticker.stop();
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(held, "the call was not waiting while it was held");
        QCOMPARE(sentAtRelease, sentWhenHeld);  // nothing was sent meanwhile
        QVERIFY(overlayKept);
        // What was asked for meanwhile comes after the wait, once; nothing else comes.
        Counts expected{{kQuota, 1}, {kDelete, deletes ? 1 : 0}, {kHotPage, 0}, {kNewFolder, 0},
                        {kListing, 0}, {kBinList, 0}, {kRename, 0}};
        expected[kQuota] += after.value(kQuota);  // beside the call's own (a delete's follow-up)
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (it.key() != kQuota)
                expected[it.key()] = it.value();
        }
        const auto sent = [&] {
            Counts counts;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                counts[it.key()] = f.server().requestCount(it.key().toStdString());
            return counts;
        };
        QTRY_COMPARE(sent(), expected);
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        QVERIFY(!RZGuiWait::Waiting());
        QCOMPARE(sent(), expected);
        QCOMPARE(otherBoxes, QStringList());
        QCOMPARE(folderAskedWhileWaiting, 0);
        QCOMPARE(folderQuestions, starter == "drop" ? 1 : 0);
        if (!leave.isEmpty()) {
            QCOMPARE(leaveQuestions, 1);
            QCOMPARE(leaveAskedWhileHeld, 1);
        }
        // 取消, or no question: the call finished as it would have, and the client goes on.
        QVERIFY(f.window->isVisible());
        QVERIFY(badge()->isVisible());
        if (deletes) {
            QVERIFY(!f.server().disk(f.uid).file(f.caseFolder.toStdString(), "a.txt"));
            // The bin, turned to meanwhile, lists what the delete put there.
            if (starter == "bin")
                QCOMPARE(Names(f.rowModel()), QStringList{"a.txt"});
            else
                QVERIFY(RowOf(f.rowModel(), "a.txt") < 0);
        }
        if (starter == "rename")
            QVERIFY(f.server().disk(f.uid).file(f.caseFolder.toStdString(), "c.txt"));
        QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
    }
};

RZ_TEST_MAIN(NestedStartersTest)
#include "test_nestedstarters.moc"
