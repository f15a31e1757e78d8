#pragma once
// The user's actions on the disk, each with what it sends and what it leaves, for the tables
// that hold them at the stand-in: a case is set up with four items where the action takes
// several, started as the user starts it, timed by its waits, and read back from the service,
// the model, the rows and the tree.
#include "MenuTexts.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileContolMessageDlg.h"
#include "RZGuiWait.h"
#include "RZHotFileCtrlLabel.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>

namespace rztest {

// An action, what its items send and what it asks for afterwards ("" for nothing).
struct TableAction {
    const char* name;
    const char* endpoint;
    int items;
    const char* followUp;
};

inline const char kQuota[] = "file/get_quota";
inline const char kListing[] = "dir/getlist";
inline const char kFreshFailed[] = "刷新失败,显示的仍是刷新前的内容,请稍后重试.";
inline const char kRenameFailed[] = "相同文件名或者名称不合法";

inline const TableAction kTableActions[] = {
    {"delete", "file/delete_file", 4, kQuota},
    {"delete folders", "dir/delete_dir", 4, kQuota},
    {"move", "file/move_file", 4, kQuota},
    {"restore", "recycle/restore_file", 4, kListing},
    {"purge", "recycle/delete_file", 4, kQuota},
    {"empty", "recycle/truncate_recycle", 1, kQuota},
    {"hot save", "file/save_file_to_my_box", 4, kQuota},
    {"refresh", kListing, 1, kQuota},
    {"user info", rzdev::endpoint::BrixoProfile, 1, kQuota},
    {"new folder", "dir/create_dir", 1, ""},
    {"rename", "file/rename_file", 1, ""},
};

inline const TableAction* FindAction(const QString& name)
{
    for (const TableAction& action : kTableActions)
        if (name == QLatin1String(action.name))
            return &action;
    return nullptr;
}

// One action on a signed-in window: its case, its start, and what it left.
class ActionBench {
public:
    explicit ActionBench(SignedInWindow& f) : f(f) {}

    // Once per test program: the hot files' owner and the microblog account of the user box.
    void Start()
    {
        owner = f.server().addAccount("owner@rezmo.test", "Owner-Pass-1");
        f.server().addAccount(kNamedAccount, kNamedPassword, "", {rzdev::MicroblogAccount, rzdev::RezmoAccount},
                              kScreenName);
    }

    // The case of the action: its items on the service and shown, the space shown from a quota
    // of 10G, then the quota set to 5G, so that the figures tell whether the space was asked.
    void Prepare(const TableAction& which)
    {
        action = &which;
        items.clear();
        names.clear();
        deleted.clear();
        deletedSet.clear();
        const std::string dir = f.caseFolder.toStdString();
        const QString kind = which.name;
        f.server().setQuota(f.uid, rzdev::DevServer::DefaultQuota);
        const bool bin = kind == "restore" || kind == "purge" || kind == "empty";
        if (kind == "delete folders") {
            for (const char* name : {"A", "B", "C", "D"})
                Seed(f.server().addFolder(f.uid, dir, name), name);
        } else if (kind == "hot save") {
            const std::string cate = f.server().addHotCategory("0", "类" + std::to_string(f.caseNumber));
            hotCate = QString::fromStdString(cate);
            for (int k = 0; k < 4; ++k) {
                const std::string name = "hot" + std::to_string(f.caseNumber) + "-" + std::to_string(k) + ".txt";
                Seed(f.server().addHotFile(cate, owner, name, "hot " + name, k), name);
            }
        } else if (kind != "refresh" && kind != "user info" && kind != "new folder") {
            for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
                Seed(f.server().addFile(f.uid, dir, name, name), name);
        }
        folderT = QString::fromStdString(f.server().addFolder(f.uid, dir, "T"));
        if (bin) {
            for (const QString& id : items)
                QCOMPARE(f.BinFile(id), 0);
        }
        f.Reload();
        if (kind == "refresh")
            folderN = QString::fromStdString(f.server().addFolder(f.uid, dir, "N"));  // what the walk brings
        if (bin) {
            f.pane()->SlotFolderClick("回收站");
            QCOMPARE(f.rowModel()->rowCount(), 4);
        } else if (kind == "hot save") {
            f.pane()->SlotFolderClick("热门文件");
            f.pane()->LoadHotFilesWithCate(hotCate);
        } else if (kind == "user info") {
            RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
            settings->SetAccountType(AccountType_Brixo);
            QString account = kNamedAccount, password = kNamedPassword;
            settings->SetUserInfo(account, password);
        }
        if (kind != "empty" && kind != "refresh" && kind != "user info" && kind != "new folder")
            f.Select(kind == "rename" ? QStringList{"a.txt"} : names);
        f.window->SetUseSpaceInfo();
        spaceBefore = SpaceShown();
        QVERIFY2(spaceBefore.endsWith("/10.00G"), qPrintable(spaceBefore));
        nameBefore = Shown("label");
        f.server().setQuota(f.uid, 5ll << 30);
        QObject::connect(f.pane(), &RZFileView::SigFolderDel, f.pane(), [this](std::vector<QString> ids) {
            for (const QString& id : ids) {
                deleted << id;
                deletedSet.insert(id);
            }
        });
        // What the case set up is its own action, ended as the event loop ends one.
        Settle();
        f.server().clearLog();
        f.messages->clear();
    }

    // Starts the action as the user does; its questions and dialogs are the driver's.
    void Begin()
    {
        const QString kind = action->name;
        span = {-1, -1};
        gateSeen = false;
        QTimer* clock = new QTimer(f.window.get());
        waitTimer = clock;
        clock->setInterval(2);
        QObject::connect(clock, &QTimer::timeout, clock, [this] { Tick(); });
        clock->start();
        started.start();
        if (kind == "delete" || kind == "delete folders")
            f.pane()->DeleteFiles();
        else if (kind == "move")
            f.pane()->MoveServerFiles();
        else if (kind == "restore")
            f.pane()->RestoreRacycleFiles();
        else if (kind == "purge")
            f.pane()->DeleteRacycleFiles();
        else if (kind == "empty")
            f.pane()->ClearAllDiskRacyFiles();
        else if (kind == "hot save")
            f.pane()->SaveHotFiles();
        else if (kind == "refresh")
            f.pane()->StartFresh();
        else if (kind == "user info")
            f.window->DispUserInfo();
        else if (kind == "new folder")
            MenuItem(f.rows()->BuildMenu(QPoint(5, f.rows()->viewport()->height() - 5)), "新建文件夹")->trigger();
        else if (kind == "rename")
            Rename("e.txt");
    }

    // Until the action is over: it waits no more (a held one waited first: a fast answer may
    // come before the clock ticks), and what it queued has run.
    void Finish(int withinMs, bool held)
    {
        QTRY_VERIFY_WITH_TIMEOUT((span.first >= 0 || !held) && !RZGuiWait::Waiting(), withinMs);
        Settle();
        delete waitTimer;
    }

    // Called on every tick while the action runs; the first time a request waits at the gate
    // `atGate` runs, from the wait's own loop.
    std::function<void()> atGate;

    // From the first moment the window waited to the last, in ms.
    qint64 Waited() const { return span.first < 0 ? -1 : span.second - span.first; }
    // The last moment the window waited, in ms from the start.
    qint64 WaitEndMs() const { return span.second; }
    bool WaitedAtGate() const { return gateSeen; }

    // The items the service holds as done: gone, moved, restored, purged, saved, renamed.
    std::set<QString> DoneAtService() const
    {
        std::set<QString> done;
        const rzdev::DiskState disk = f.server().disk(f.uid);
        const QString kind = action->name;
        const std::string dir = f.caseFolder.toStdString();
        for (int k = 0; k < int(items.size()); ++k) {
            const std::string id = items[k].toStdString();
            const std::string name = names[k].toStdString();
            bool isDone = false;
            if (kind == "delete")
                isDone = !disk.file(dir, name);
            else if (kind == "rename")
                isDone = k == 0 && disk.file(dir, "e.txt");
            else if (kind == "delete folders")
                isDone = !disk.folder(dir, name);
            else if (kind == "move")
                isDone = disk.file(folderT.toStdString(), name) != nullptr;
            else if (kind == "restore")
                isDone = disk.file(dir, name) != nullptr;
            else if (kind == "purge" || kind == "empty")
                isDone = std::none_of(disk.recycle.begin(), disk.recycle.end(),
                                      [&](const rzdev::RecycleState& e) { return e.id == id; });
            else if (kind == "hot save")
                isDone = disk.file("0", name) != nullptr;
            if (isDone)
                done.insert(items[k]);
        }
        if (kind == "new folder" && disk.folder(dir, "新建文件夹"))
            done.insert("新建文件夹");
        return done;
    }

    // The model, the rows and the tree show `applied` as done and every other item as it was (a
    // reading, the refresh's or the user box's, is done when it holds the action's name);
    // the space figures were asked for when `spaceAsked`, else they are as they were (unless
    // the space request itself failed: then `readSpace` is false).
    void CheckShown(const std::set<QString>& applied, bool spaceAsked, bool readSpace = true)
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        const QString kind = action->name;
        for (int k = 0; k < int(items.size()); ++k) {
            const QString& id = items[k];
            const bool done = applied.count(id) > 0;
            FileInfo record;
            const bool known = model->GetFileInfo(id, record);
            const bool shown = RowOf(f.rowModel(), names[k]) >= 0;
            if (kind == "delete" || kind == "delete folders") {
                QCOMPARE(known, !done);
                QCOMPARE(shown, !done);
                if (kind == "delete folders")
                    QCOMPARE(f.tree()->ItemOfFolder(id) != nullptr, !done);
            } else if (kind == "move") {
                QVERIFY(known);
                QCOMPARE(record.pid, done ? folderT : f.caseFolder);
                QCOMPARE(shown, !done);
            } else if (kind == "restore" || kind == "purge" || kind == "empty") {
                // The emptied bin's list is read again when it is next shown.
                RacycleFileInfo entry;
                if (kind != "empty")
                    QCOMPARE(model->GetRacycleFileInfo(id, entry), !done);
                QCOMPARE(shown, !done);
            } else if (kind == "hot save") {
                RZHotFileCtrlLabel* link = LinkOf(names[k]);
                QVERIFY(link);
                QCOMPARE(link->CtrlText() == QStringLiteral("已保存"), done);
            } else if (kind == "rename") {
                QVERIFY(known);
                QCOMPARE(record.name, done ? QString("e.txt") : names[k]);
                QCOMPARE(shown, !done);
                if (k == 0)
                    QCOMPARE(RowOf(f.rowModel(), "e.txt") >= 0, done);
            }
        }
        if (kind == "delete" || kind == "delete folders")
            QCOMPARE(deletedSet, applied);
        else
            QCOMPARE(deleted, QStringList());
        if (kind == "new folder") {
            const bool done = applied.count("新建文件夹") > 0;
            QCOMPARE(RowOf(f.rowModel(), "新建文件夹") >= 0, done);
            QCOMPARE(f.tree()->ItemOfFolder(f.caseFolder)->childCount(), done ? 2 : 1);
        } else if (kind == "refresh") {
            FileInfo record;
            const bool done = applied.count("refresh") > 0;
            QCOMPARE(model->GetFileInfo(folderN, record), done);
            QCOMPARE(f.tree()->ItemOfFolder(folderN) != nullptr, done);
            QCOMPARE(RowOf(f.rowModel(), "N") >= 0, done);
        } else if (kind == "user info") {
            // Without a profile the box shows its default name; a given-up call shows nothing.
            const QString name = applied.count("user info")          ? QString::fromUtf8(kScreenName)
                                 : applied.count("user info, no profile") ? QStringLiteral("Tazro用户")
                                                                          : nameBefore;
            QCOMPARE(Shown("label"), name);
        }
        if (!readSpace)
            return;
        if (spaceAsked)
            QVERIFY2(SpaceShown().endsWith("/5.00G"), qPrintable(SpaceShown()));
        else
            QCOMPARE(SpaceShown(), spaceBefore);
    }

    // Requests to the action's item endpoint and after them.
    int ItemRequests() const { return f.server().requestCount(action->endpoint); }
    int FollowUpRequests() const { return *action->followUp ? f.server().requestCount(action->followUp) : 0; }

    // The user box back to the fixture's account.
    void Reset()
    {
        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        settings->SetAccountType(AccountType_Rezmo);
        QString account = f.service->account(), password = f.service->password();
        settings->SetUserInfo(account, password);
    }

    // The label of the main window's own form (the pane has labels of the same names).
    QString Shown(const char* name) const
    {
        for (QLabel* label : f.window->findChildren<QLabel*>(name))
            if (!f.pane()->isAncestorOf(label))
                return label->text();
        return QString();
    }
    QString SpaceShown() const { return Shown("label_TotalSize"); }

    const TableAction* action = nullptr;
    std::vector<QString> items;  // ids on the service, in the order seeded
    QStringList names;
    QStringList deleted;         // the ids SigFolderDel carried
    QString folderT, folderN, hotCate;
    QString spaceBefore, nameBefore;
    QElapsedTimer started;

    static constexpr const char* kNamedAccount = "named@rezmo.test";
    static constexpr const char* kNamedPassword = "Named-Pass-1";
    static constexpr const char* kScreenName = "持有者";

private:
    void Seed(const std::string& id, const std::string& name)
    {
        items.push_back(QString::fromStdString(id));
        names << QString::fromStdString(name);
    }

    void Tick()
    {
        if (!RZGuiWait::Waiting())
            return;
        const qint64 now = started.elapsed();
        if (span.first < 0)
            span.first = now;
        span.second = now;
        if (!gateSeen && f.server().waitGateReached(0)) {
            gateSeen = true;
            if (atGate)
                atGate();
        }
    }

    static void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    RZHotFileCtrlLabel* LinkOf(const QString& name) const
    {
        const int row = RowOf(f.rowModel(), name);
        return row < 0 ? nullptr : qobject_cast<RZHotFileCtrlLabel*>(f.rows()->indexWidget(f.rowModel()->index(row, 4)));
    }

    void Rename(const QString& typed)
    {
        const int row = RowOf(f.rowModel(), "a.txt");
        QVERIFY(row >= 0);
        const QPoint at = f.rows()->visualRect(f.rowModel()->index(row, 0)).center();
        QAction* rename = MenuItem(f.rows()->BuildMenu(at), "改名");
        QVERIFY(rename && rename->isEnabled());
        rename->trigger();
        auto* editor = qobject_cast<QLineEdit*>(f.rows()->GetEditor());
        QVERIFY(editor);
        editor->setText(typed);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
    }

    SignedInWindow& f;
    std::string owner;
    std::set<QString> deletedSet;
    std::pair<qint64, qint64> span{-1, -1};
    bool gateSeen = false;
    QTimer* waitTimer = nullptr;
};

// Answers every dialog an action opens: its confirmation yes, the move dialog with T, notices
// closed with their texts kept. The end's questions go to `endQuestion`, which returns the
// answer (1 确定, 0 取消).
struct ActionDialogs {
    QString moveTarget;
    QStringList texts;
    std::function<int(RZFileContolMessageDlg*)> endQuestion;
    int endQuestions = 0;

    static QString TextOf(QDialog* box)
    {
        QStringList labels;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels << label->text();
        return labels.join(' ');
    }

    ModalDriver<QDialog> driver{[this](QDialog* box) {
        if (box->inherits("CRZLogInDlg"))
            return;  // the switch's login: the test's own
        if (auto* move = qobject_cast<QMoveFileDlg*>(box)) {
            if (QTreeWidgetItem* item = move->Tree()->ItemOf(moveTarget)) {
                item->setSelected(true);
                move->accept();
            } else {
                move->reject();
            }
            return;
        }
        const QString text = TextOf(box);
        auto* question = qobject_cast<RZFileContolMessageDlg*>(box);
        if (question && (text.contains("是否退出") || text.contains("是否切换"))) {
            ++endQuestions;
            box->done(endQuestion ? endQuestion(question) : 0);
            return;
        }
        texts << text;
        box->done(1);
    }};
};

}  // namespace rztest
