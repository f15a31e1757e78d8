// The file pane's changes of the disk against the stand-in: to the recycle bin, into another
// folder, back from the bin, purged, the bin emptied. Each table row gives the selection, the
// service's answer per item and the confirmation; the checks read the request log, the data
// model, the rows, the folder tree and what the user was told.
#include "DragLabel.h"
#include "QMoveFileDlg.h"
#include "QMoveFileTreeWidget.h"
#include "QRZToolBarWidget.h"
#include "QWaitMessageWidget.h"
#include "RZDiskOps.h"
#include "RZGuiWait.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace rztest;

namespace {

using Answers = QMap<QString, int>;

// Picks `target` ("0" the root) in the move dialog once it runs and presses OK; "" cancels.
// Remembers whether the dialog was shown and whether it offered the target.
struct MoveDialogAnswerer {
    // The driver's lambda captures `this` and writes to `shown` and `offered`, so an answerer must
    // stay where it was built for as long as a dialog can appear. It is only ever built as a local
    // and never copied or moved.
    explicit MoveDialogAnswerer(const QString& target)
        : driver([this, target](QMoveFileDlg* dialog) {
              shown = true;
              // "0" picks the root item; any other target is looked up as a folder id. An empty
              // target cancels through the `isEmpty` test, whatever `ItemOf` returns for it.
              QTreeWidgetItem* item = target == "0" ? dialog->Tree()->RootItem() : dialog->Tree()->ItemOf(target);
              offered = !target.isEmpty() && item;
              // A target the dialog does not offer is rejected rather than accepted, so the caller
              // sees no move and can tell from `offered` why.
              if (!offered) {
                  dialog->reject();
                  return;
              }
              // The item is selected before `accept` so that the accepted dialog already holds the
              // chosen folder.
              item->setSelected(true);
              dialog->accept();
          })
    {
    }
    bool shown = false;
    bool offered = false;
    // Declared after the two flags, so both already hold false when the driver is constructed.
    rztest::ModalDriver<QMoveFileDlg> driver;
};

}  // namespace

// Each test case gets a fresh case folder from `init` and closes it in `cleanup`. The id fields
// therefore describe only the current case and are refilled before every case.
class PaneActionsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    // Service ids filled by `SeedCase`; they differ from case to case, so rows are named in the
    // tables and mapped to these ids in the checks.
    std::string dirD, dirE, dirT, dirFull, fileA, fileB;

    QString Id(const std::string& id) const { return QString::fromStdString(id); }

    // Case folder: folders D (holding E and e.txt), T (empty) and Full (holding a.txt), files
    // a.txt and b.txt.
    void SeedCase()
    {
        // Items are added on the service directly, so the pane knows nothing of them until the
        // `Reload` at the end.
        const std::string dir = f.caseFolder.toStdString();
        dirD = f.server().addFolder(f.uid, dir, "D");
        dirE = f.server().addFolder(f.uid, dirD, "E");
        f.server().addFile(f.uid, dirD, "e.txt", "e");
        dirT = f.server().addFolder(f.uid, dir, "T");
        dirFull = f.server().addFolder(f.uid, dir, "Full");
        // Full already holds an a.txt, so moving the case folder's a.txt into Full meets a name
        // that is taken at the target.
        f.server().addFile(f.uid, dirFull, "a.txt", "other a");
        fileA = f.server().addFile(f.uid, dir, "a.txt", "aaaa");
        fileB = f.server().addFile(f.uid, dir, "b.txt", "bbbb");
        f.Reload();
    }

    // True while the data manager still has a record for the id; the delete, move and restore
    // checks use it to see what the model dropped.
    bool InModel(const std::string& id) const
    {
        FileInfo record;
        return CRZDataMgr::InitInstance()->GetFileInfo(Id(id), record);
    }

    // Returns the shown text of the parent item, not its id. It returns empty when the folder has
    // no tree item or the item has no parent.
    QString TreeParentOf(const QString& id) const
    {
        QTreeWidgetItem* item = f.tree()->ItemOfFolder(id);
        return item && item->parent() ? item->parent()->text(0) : QString();
    }

    // Moves everything of the bin listing into view: delete the items on the service, then
    // show the bin.
    void ShowBinWith(const std::vector<std::string>& files, const std::vector<std::string>& dirs)
    {
        // `QCOMPARE` returns only from this helper on failure, so the calling test goes on and
        // fails later on its own checks.
        for (const std::string& id : files)
            QCOMPARE(f.BinFile(id), 0);
        for (const std::string& id : dirs)
            QCOMPARE(f.BinFolder(id), 0);
        // The reload drops the binned items from the model before the bin is shown. The log is
        // cleared last, so later counts see only what the test itself triggers.
        f.Reload();
        f.pane()->SlotFolderClick("回收站");
        f.server().clearLog();
    }

    // A button that is missing from the tool bar counts as disabled.
    bool ButtonEnabled(const char* key) const
    {
        DragLabel* button = f.pane()->GetToolBar()->Button(QString::fromUtf8(key));
        return button && button->IsActionEnabled();
    }

private slots:
    void initTestCase() { f.Start(); }
    // Every case starts from the same seeded folder, so each table row can name its rows by fixed
    // names.
    void init()
    {
        f.NewCase();
        SeedCase();
    }
    void cleanup() { f.EndCase(); }

    void deleteToTheBin_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("confirm");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<bool>("treeKeepsD");

        // `all` is the case folder's full row list in the order `SortedRows` gives, where capitals
        // come before lower case; rows that leave nothing changed expect it.
        const QStringList all{"D", "Full", "T", "a.txt", "b.txt"};
        QTest::newRow("two files and a folder") << QStringList{"a.txt", "b.txt", "D"} << Answers{} << 1
                                                << QStringList{"Full", "T"} << false;
        QTest::newRow("not confirmed") << QStringList{"a.txt", "D"} << Answers{} << 0 << all << true;
        QTest::newRow("nothing selected") << QStringList{} << Answers{} << 1 << all << true;
        // Refusing b.txt does not stop the batch: a.txt and D are still deleted after it, and only
        // b.txt stays.
        QTest::newRow("second of three refused")
            << QStringList{"a.txt", "b.txt", "D"} << Answers{{"b.txt", 4}} << 1 << QStringList{"Full", "T", "b.txt"} << false;
        // The tree hears only of folders the service really deleted.
        QTest::newRow("folder fails") << QStringList{"a.txt", "D"} << Answers{{"D", 99}} << 1
                                      << QStringList{"D", "Full", "T", "b.txt"} << true;
        // With D as the only selected item, its failed answer leaves every row, record and tree
        // item as it was.
        QTest::newRow("token expired") << QStringList{"D"} << Answers{{"D", 702}} << 1 << all << true;
        QTest::newRow("name taken") << QStringList{"a.txt"} << Answers{{"a.txt", 6}} << 1 << all << true;
    }
    void deleteToTheBin()
    {
        QFETCH(QStringList, selected);
        QFETCH(Answers, answers);
        QFETCH(int, confirm);
        QFETCH(QStringList, rowsAfter);
        QFETCH(bool, treeKeepsD);
        // Each answer is bound to a row name for both the folder and the file endpoint, so one
        // entry serves a name whatever kind of item it is.
        for (auto it = answers.begin(); it != answers.end(); ++it)
            f.AnswerFor(it.key(), it.value(), "dir/delete_dir", "file/delete_file");
        f.Select(selected);
        // Cleared after selecting, so the request counts below see only what the delete itself
        // sends.
        f.server().clearLog();
        // The confirmation is answered with `confirm`; the answerer keeps the texts of the boxes
        // it saw in `shown`.
        ModalAnswerer answerer(confirm);
        f.pane()->GetToolBar()->DeleteCurlFiles();

        QCOMPARE(answerer.shown.size(), selected.isEmpty() ? 0 : 1);
        if (!selected.isEmpty())
            QVERIFY(answerer.shown.front().contains("是否删除选中文件到回收站?"));
        // Refused items are still sent. In "second of three refused", three requests go out
        // although only two items are deleted.
        const int sent = f.server().requestCount("dir/delete_dir") + f.server().requestCount("file/delete_file");
        QCOMPARE(sent, confirm == 1 ? int(selected.size()) : 0);
        QCOMPARE(f.SortedRows(), rowsAfter);
        for (const QString& name : QStringList{"a.txt", "b.txt", "D"}) {
            // Maps each table name to its seeded id, so model records are checked by id while rows
            // are checked by name.
            const std::string id = name == "a.txt" ? fileA : name == "b.txt" ? fileB : dirD;
            QCOMPARE(InModel(id), rowsAfter.contains(name));
        }
        QCOMPARE(InModel(dirE), treeKeepsD);  // a folder goes with everything below it
        QCOMPARE(f.tree()->ItemOfFolder(Id(dirD)) != nullptr, treeKeepsD);
        if (confirm == 1 && !selected.isEmpty())
            QCOMPARE(f.server().requestCount("file/get_quota"), 1);  // the space, once
        // The buttons and the selection text follow what is still selected.
        std::vector<QString> still;
        // What remains selected after the action decides both the delete button's state and
        // whether the selection text must be empty.
        f.pane()->GetSelFileIDs(still);
        QCOMPARE(ButtonEnabled("删除"), !still.empty());
        if (still.empty())
            QCOMPARE(f.pane()->LastSelFileInfo(), QString());
    }

    // A name from the service in the status bar is text, never markup.
    void theSelectionTextIsPlain()
    {
        // The name carries markup on purpose; the returned id is checked only to prove that the
        // service took the file.
        const std::string id = f.server().addFile(f.uid, f.caseFolder.toStdString(), "<b>粗.txt", "1");
        f.Reload();
        f.Select({"<b>粗.txt"});
        auto* label = f.window->findChild<QLabel*>("label_FileSelInfo");
        QVERIFY(label);
        QVERIFY(label->text().contains("<b>粗.txt"));
        // Checking the label's text format, not just its text, catches a label that would render
        // the bold tag instead of showing it.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!id.empty());
    }

    // An id whose record is gone sends nothing, neither as a file nor as a folder.
    void deleteSkipsAnIdWithoutRecord()
    {
        f.Select({"a.txt", "b.txt"});
        // The record is erased after selecting, so the selection still holds a.txt's id although
        // the model has no record for it.
        CRZDataMgr::InitInstance()->EraseFileInfo(Id(fileA), f.caseFolder);
        f.server().clearLog();
        ModalAnswerer answerer(1);
        // Called on the pane directly, not through the tool bar, so the confirmation is answered
        // by the answerer built just above.
        f.pane()->DeleteFiles();
        const auto sent = f.server().requests("file/delete_file");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(QString::fromStdString(sent[0].part("fid")->value), Id(fileB));
        QCOMPARE(f.server().requestCount("dir/delete_dir"), 0);
    }

    void moveIntoAFolder_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("target");  // name of a folder of the case, "" cancels
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<QString>("notice");

        QTest::newRow("file into an empty folder") << QStringList{"a.txt"} << "T" << Answers{}
                                                   << QStringList{"D", "Full", "T", "b.txt"} << "";
        QTest::newRow("folder and file") << QStringList{"D", "b.txt"} << "T" << Answers{}
                                         << QStringList{"Full", "T", "a.txt"} << "";
        // Full already holds an a.txt. a.txt stays in the rows while b.txt moves, and the user is
        // told of the clash.
        QTest::newRow("name taken at the target") << QStringList{"a.txt", "b.txt"} << "Full" << Answers{}
                                                  << QStringList{"D", "Full", "T", "a.txt"} << "目标文件夹已经有同名文件!";
        // D is refused with code 4 while a.txt moves; so D keeps its place in the rows, the model
        // and the tree.
        QTest::newRow("refused by id") << QStringList{"a.txt", "D"} << "T" << Answers{{"D", 4}}
                                       << QStringList{"D", "Full", "T", "b.txt"} << "";
        QTest::newRow("no usable answer") << QStringList{"D"} << "T" << Answers{{"D", 99}}
                                          << QStringList{"D", "Full", "T", "a.txt", "b.txt"} << "";
        QTest::newRow("token expired") << QStringList{"a.txt"} << "T" << Answers{{"a.txt", 702}}
                                       << QStringList{"D", "Full", "T", "a.txt", "b.txt"} << "";
        // An empty target makes the dialog answerer reject, so nothing is sent and every row
        // stays.
        QTest::newRow("cancelled") << QStringList{"a.txt"} << "" << Answers{}
                                   << QStringList{"D", "Full", "T", "a.txt", "b.txt"} << "";
        QTest::newRow("nothing selected") << QStringList{} << "T" << Answers{}
                                          << QStringList{"D", "Full", "T", "a.txt", "b.txt"} << "";
    }
    void moveIntoAFolder()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, target);
        QFETCH(Answers, answers);
        QFETCH(QStringList, rowsAfter);
        QFETCH(QString, notice);
        // The target's id is read from its row before anything is selected; an empty target maps
        // to an empty id, which the answerer treats as cancel.
        const QString targetId = target.isEmpty() ? QString() : f.IdOfRow(target);
        for (auto it = answers.begin(); it != answers.end(); ++it)
            f.AnswerFor(it.key(), it.value(), "dir/move_dir", "file/move_file");
        f.Select(selected);
        f.server().clearLog();
        MoveDialogAnswerer answerer(targetId);
        // By the tool bar's button, as the user does; with nothing selected it is off.
        DragLabel* move = f.pane()->GetToolBar()->Button("移动");
        // With nothing selected the button is off and the press below must do nothing, which the
        // `shown` check then proves.
        QCOMPARE(move->IsActionEnabled(), !selected.isEmpty());
        QTest::mousePress(move, Qt::LeftButton);
        QTest::mouseRelease(move, Qt::LeftButton);

        QCOMPARE(answerer.shown, !selected.isEmpty());
        const int sent = f.server().requestCount("dir/move_dir") + f.server().requestCount("file/move_file");
        // One request per selected item unless the dialog was cancelled; refused and failing items
        // are counted too.
        QCOMPARE(sent, target.isEmpty() ? 0 : int(selected.size()));
        QCOMPARE(f.SortedRows(), rowsAfter);
        QCOMPARE(f.pane()->LastNotice(), notice);
        QVERIFY(!ButtonEnabled("移动"));
        // It looks off too: a button that looks on and does nothing is a trap.
        QCOMPARE(move->pixmap().toImage(), QPixmap(DragLabel::ImagePath("移动", DragLabel::Image_Disabled)).toImage());
        // The rows must be usable again after the action, whatever its outcome.
        QVERIFY(f.rows()->isEnabled());
        // Model and tree agree with the rows.
        const bool movedD = selected.contains("D") && !rowsAfter.contains("D");
        FileInfo d;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(Id(dirD), d));
        QCOMPARE(d.pid, movedD ? targetId : f.caseFolder);
        // The case folder appears in the tree as "case" followed by the case number, which is what
        // `TreeParentOf` returns for a folder left in place.
        QCOMPARE(TreeParentOf(Id(dirD)), movedD ? target : QString("case%1").arg(f.caseNumber));
        if (movedD)
            QVERIFY(f.server().disk(f.uid).folder(targetId.toStdString(), "D"));
    }

    // The service hands the moved items new ids: they leave under the old ones and come back
    // under the new ones, with what lies below.
    void moveAnsweredWithNewIds()
    {
        // From here on the service answers each move with a fresh id, so the old ids must vanish
        // from the model and the tree.
        f.server().setMoveGivesNewId(true);
        const QString targetId = Id(dirT);
        f.Select({"D", "a.txt"});
        MoveDialogAnswerer answerer(targetId);
        f.pane()->MoveServerFiles();
        const rzdev::DiskState disk = f.server().disk(f.uid);
        // The new ids are read from the service's disk by parent and name, since only the service
        // knows them.
        const QString newD = QString::fromStdString(disk.folder(dirT, "D")->id);
        const QString newA = QString::fromStdString(disk.file(dirT, "a.txt")->id);
        QVERIFY(newD != Id(dirD) && newA != Id(fileA));
        QCOMPARE(f.SortedRows(), (QStringList{"Full", "T", "b.txt"}));
        QVERIFY(!InModel(dirD) && !InModel(fileA));
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(newD, record));
        QCOMPARE(record.pid, targetId);
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(newA, record));
        QCOMPARE(record.pid, targetId);
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(Id(dirE), record));
        QCOMPARE(record.pid, newD);  // below the folder under its new id
        QVERIFY(!f.tree()->ItemOfFolder(Id(dirD)));
        QCOMPARE(TreeParentOf(newD), QString("T"));
        // E keeps its own id and stays under D in the tree; only D's id changed.
        QCOMPARE(TreeParentOf(Id(dirE)), QString("D"));
        // The path resolves through D's new id; this fails if E still pointed at the old one.
        QCOMPARE(CRZDataMgr::InitInstance()->GetDirPath(Id(dirE)), QString("/case%1/T/D/E").arg(f.caseNumber));
    }

    // Each item moves in its turn, as the model holds it then, under the one busy overlay: a
    // rename made while the first item's move waits goes with the second, and the first has
    // left the rows while the second waits.
    void eachItemMovesInItsTurn()
    {
        const QString targetId = Id(dirT);
        // The file moves are held at a gate; the ticker below checks the pane's state while each
        // one waits, then lets it go.
        f.server().setFault("file/move_file", rzdev::Fault::of(rzdev::Fault::Stall, 2));
        f.Select({"a.txt", "b.txt"});
        f.server().clearLog();
        MoveDialogAnswerer answerer(targetId);
        QString first, second;
        // Counts the requests seen and released, so each request is handled exactly once.
        int holds = 0;
        bool overlayUp = true, firstGone = false;
        QTimer ticker;
        // The ticker fires during `MoveServerFiles` further down, so that call must keep the event
        // loop running while each request waits.
        connect(&ticker, &QTimer::timeout, [&] {
            if (holds == 2 || !f.server().waitGateReached(0))
                return;
            const auto sent = f.server().requests("file/move_file");
            if (int(sent.size()) != holds + 1)
                return;  // the gate still counts the request let go a moment ago
            // Joined with `&&` across ticks, so a single tick with the overlay or the busy state
            // down leaves `overlayUp` false for good.
            overlayUp = overlayUp && QWaitMessageWidget::InitInstance()->isVisible() && RZGuiWait::Waiting();
            if (holds++ == 0) {
                // The order of the two files is not assumed: the first request's fid decides which
                // file counts as second.
                first = Part(sent[0], "fid");
                second = first == Id(fileA) ? Id(fileB) : Id(fileA);
                rztest::OwnRequests own;
                // The second file is renamed while the first move is held, so the second request
                // shows whether it was built from the model as it stood at that time.
                QVERIFY(RZDiskOps::Rename(second, "c.txt", false).Done());
            } else {
                FileInfo moved;
                CRZDataMgr::InitInstance()->GetFileInfo(first, moved);
                // At the second hold, the first file must already point at T and be gone from the
                // rows, or `firstGone` stays false.
                firstGone = moved.pid == targetId && RowOf(f.rowModel(), first == Id(fileA) ? "a.txt" : "b.txt") < 0;
            }
            // Released only after the checks, so the pane cannot go on before they have run.
            f.server().releaseGate();
        });
        ticker.start(5);
        f.pane()->MoveServerFiles();
        ticker.stop();

        QCOMPARE(holds, 2);
        QVERIFY(overlayUp);
        QVERIFY2(firstGone, "the first item was not moved before the second was sent");
        const auto sent = f.server().requests("file/move_file");
        QCOMPARE(int(sent.size()), 2);
        QCOMPARE(Part(sent[1], "fid"), second);
        // The second request carries the renamed name, which shows it was built after the rename
        // and not when the batch began.
        QCOMPARE(Part(sent[1], "new_name"), QString("c.txt"));
        const rzdev::DiskState disk = f.server().disk(f.uid);
        QVERIFY(disk.file(dirT, "c.txt") && disk.file(dirT, first == Id(fileA) ? "a.txt" : "b.txt"));
        FileInfo record;
        QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(second, record));
        QCOMPARE(record.pid, targetId);
        QCOMPARE(record.name, QString("c.txt"));
        QCOMPARE(f.SortedRows(), (QStringList{"D", "Full", "T"}));
        QVERIFY(!QWaitMessageWidget::InitInstance()->isVisible());
        QCOMPARE(f.pane()->LastNotice(), QString());
    }

    // Even a service that would take it: a folder never goes into itself or below it.
    void moveIntoItselfIsRefusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("into itself") << "D";
        QTest::newRow("into its child") << "E";
    }
    void moveIntoItselfIsRefusedBeforeAnyRequest()
    {
        QFETCH(QString, target);
        // The service is set to accept such a move, so the refusal can only come from the pane.
        f.server().setMoveIntoItselfAccepted(true);
        FileInfo d;
        CRZDataMgr::InitInstance()->GetFileInfo(Id(dirD), d);
        ActionInfo move = MoveAction(d, target == "D" ? Id(dirD) : Id(dirE));
        // Called with a hand-built action, which skips the dialog and any check it might make.
        f.pane()->MoveOneFile(move);
        QCOMPARE(f.server().requestCount("dir/move_dir"), 0);
        QVERIFY(!f.pane()->LastNotice().isEmpty());
        QCOMPARE(TreeParentOf(Id(dirD)), QString("case%1").arg(f.caseNumber));
    }

    void restoreFromTheBin_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("binAfter");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("clearEnabled");

        // D and b.txt stay in the bin, so clearing the bin is still possible.
        QTest::newRow("one file") << QStringList{"a.txt"} << Answers{} << QStringList{"D", "b.txt"} << "" << true;
        // Restoring every entry leaves the bin empty and turns the clear button off.
        QTest::newRow("the last entries") << QStringList{"D", "a.txt", "b.txt"} << Answers{} << QStringList{} << "" << false;
        QTest::newRow("name taken") << QStringList{"a.txt", "b.txt"} << Answers{{"a.txt", 4}}
                                    << QStringList{"D", "a.txt"} << "文件还原失败,Rezmo中已存在相同文件名文件." << true;
        // The folder's failure gives no notice, unlike the name clash in the row above.
        QTest::newRow("folder fails") << QStringList{"D"} << Answers{{"D", 99}} << QStringList{"D", "a.txt", "b.txt"} << ""
                                      << true;
        QTest::newRow("nothing selected") << QStringList{} << Answers{} << QStringList{"D", "a.txt", "b.txt"} << "" << true;
    }
    void restoreFromTheBin()
    {
        QFETCH(QStringList, selected);
        QFETCH(Answers, answers);
        QFETCH(QStringList, binAfter);
        QFETCH(QString, notice);
        QFETCH(bool, clearEnabled);
        // The bin holds a.txt, b.txt and D, which is why the rows are checked against those three
        // before acting.
        ShowBinWith({fileA, fileB}, {dirD});
        QCOMPARE(f.SortedRows(), (QStringList{"D", "a.txt", "b.txt"}));
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            const bool isDir = it.key() == "D";
            // D is the only folder in the bin. A fault matches its item by the id field of the
            // matching endpoint: `dir_id` for folders, `fid` for files.
            f.server().setFault(isDir ? "recycle/restore_dir" : "recycle/restore_file",
                                FaultFor(it.value()).when(isDir ? "dir_id" : "fid", f.IdOfRow(it.key()).toStdString()));
        }
        f.Select(selected);
        f.server().clearLog();
        f.pane()->GetToolBar()->ReStoreRacycelFiles();

        // One request per selected item, whether it succeeds or fails.
        QCOMPARE(f.server().requestCount("recycle/restore_dir") + f.server().requestCount("recycle/restore_file"),
                 int(selected.size()));
        QCOMPARE(f.SortedRows(), binAfter);
        QCOMPARE(f.pane()->LastNotice(), notice);
        QCOMPARE(ButtonEnabled("清空回收站"), clearEnabled);
        bool restoredSome = false;
        const rzdev::DiskState disk = f.server().disk(f.uid);
        const std::string dir = f.caseFolder.toStdString();
        for (const QString& name : selected) {
            const bool restored = !binAfter.contains(name);
            restoredSome = restoredSome || restored;
            // A restored item reappears in the case folder on the service's disk; one that failed
            // does not.
            QCOMPARE(disk.file(dir, name.toStdString()) || disk.folder(dir, name.toStdString()), restored);
            QCOMPARE(InModel(name == "D" ? dirD : name == "a.txt" ? fileA : fileB), restored);
        }
        // Something restored: the tree reloads the whole disk.
        QCOMPARE(f.server().requestCount("dir/getlist") > 0, restoredSome);
    }

    void purgeFromTheBin_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("confirm");
        QTest::addColumn<QStringList>("binAfter");
        QTest::addColumn<bool>("clearEnabled");

        QTest::newRow("file and folder") << QStringList{"D", "a.txt"} << Answers{} << 1 << QStringList{"b.txt"} << true;
        QTest::newRow("everything") << QStringList{"D", "a.txt", "b.txt"} << Answers{} << 1 << QStringList{} << false;
        QTest::newRow("not confirmed") << QStringList{"D"} << Answers{} << 0 << QStringList{"D", "a.txt", "b.txt"} << true;
        // Code 702 for a.txt leaves it in the bin with D, while b.txt is purged.
        QTest::newRow("one fails") << QStringList{"a.txt", "b.txt"} << Answers{{"a.txt", 702}} << 1
                                   << QStringList{"D", "a.txt"} << true;
        QTest::newRow("nothing selected") << QStringList{} << Answers{} << 1 << QStringList{"D", "a.txt", "b.txt"} << true;
    }
    void purgeFromTheBin()
    {
        QFETCH(QStringList, selected);
        QFETCH(Answers, answers);
        QFETCH(int, confirm);
        QFETCH(QStringList, binAfter);
        QFETCH(bool, clearEnabled);
        ShowBinWith({fileA, fileB}, {dirD});
        for (auto it = answers.begin(); it != answers.end(); ++it)
            f.server().setFault("recycle/delete_file", FaultFor(it.value()).when("fid", f.IdOfRow(it.key()).toStdString()));
        f.Select(selected);
        f.server().clearLog();
        ModalAnswerer answerer(confirm);
        // The menu is built only to check the purge item's enabled state; the purge itself is
        // started through the slot, not by triggering the action.
        QMenu* menu = f.rows()->BuildMenu(QPoint(5, 5));
        QAction* purge = nullptr;
        // Matched on trimmed text, so extra spaces around the label do not hide the item.
        for (QAction* action : menu->actions())
            if (action->text().trimmed() == "彻底删除")
                purge = action;
        QVERIFY(purge);
        QCOMPARE(purge->isEnabled(), !selected.isEmpty());
        f.rows()->Slot_MenuDeleteRacycleFiles();

        QCOMPARE(answerer.shown.size(), selected.isEmpty() ? 0 : 1);
        QCOMPARE(f.server().requestCount("recycle/delete_dir") + f.server().requestCount("recycle/delete_file"),
                 confirm == 1 ? int(selected.size()) : 0);
        QCOMPARE(f.SortedRows(), binAfter);
        QCOMPARE(ButtonEnabled("清空回收站"), clearEnabled);
        // The service's bin keeps exactly as many entries as rows remain, so rows and disk cannot
        // drift apart.
        QCOMPARE(int(f.server().disk(f.uid).recycle.size()), int(binAfter.size()));
    }

    void emptyTheBin_data()
    {
        QTest::addColumn<int>("confirm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("emptied");
        // Answer 0 sets no fault, so the service empties the bin normally.
        QTest::newRow("emptied") << 1 << 0 << true;
        QTest::newRow("not confirmed") << 0 << 0 << false;
        // A failure leaves the rows and the button; the user is told.
        QTest::newRow("token expired") << 1 << 702 << false;
        QTest::newRow("no usable answer") << 1 << 99 << false;
    }
    void emptyTheBin()
    {
        QFETCH(int, confirm);
        QFETCH(int, answer);
        QFETCH(bool, emptied);
        // The bin holds a.txt and D, hence two rows when it is not emptied.
        ShowBinWith({fileA}, {dirD});
        if (answer != 0)
            f.server().setFault("recycle/truncate_recycle", FaultFor(answer));
        f.server().clearLog();
        ModalAnswerer answerer(confirm);
        f.pane()->GetToolBar()->ClearRacycleFiles();

        // The confirmation is asked once even when it is then declined.
        QCOMPARE(answerer.shown.size(), 1);
        QVERIFY(answerer.shown.front().contains("确认要永久删除回收站文件？"));
        // `confirm` is 0 or 1, so it is also the number of truncate requests expected.
        QCOMPARE(f.server().requestCount("recycle/truncate_recycle"), confirm);
        QCOMPARE(f.rowModel()->rowCount(), emptied ? 0 : 2);
        QCOMPARE(ButtonEnabled("清空回收站"), !emptied);
        QCOMPARE(f.server().disk(f.uid).recycle.empty(), emptied);
        // A notice is expected only when a fault answer was set.
        QCOMPARE(f.pane()->LastNotice().isEmpty(), answer == 0);
    }
};

RZ_TEST_MAIN(PaneActionsTest)
#include "test_paneactions.moc"
