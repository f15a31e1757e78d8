// An end asked for while an action waits on a service that stopped answering: 退出 or 切换帐户
// answered 确定, an ending signal, or the gear's 退出 on a desktop without a tray. The action is
// given up within about a second, keeps nothing of its outcome and tells nothing, and the end
// then runs: the window goes, or the switch's login comes (rejected here, which ends the
// session). An end quits the application, after which no modal dialog runs, so each row runs
// alone in its own process, named on the command line ("endAnsweredYes:delete, exit"); the
// CTest entries in this folder's CMakeLists.txt name every row.
#include "ActionTable.h"
#include "CRZLogInDlg.h"
#include "rztest.h"

using namespace rztest;

namespace {
// A given-up request notices at its next progress report, about a second at most.
constexpr int kAtOnceMs = 2000;
const char* const kEnds[] = {"exit", "switch", "signal"};

// Whether the rows were named on the command line, one by one: an end in a run of several
// would leave the later ones without their dialogs.
bool RowNamed()
{
    const QStringList args = QCoreApplication::arguments();
    return args.size() == 2 && args[1].startsWith(QLatin1String("endAnsweredYes:"));
}
}  // namespace

class EndsDuringActionsTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    ActionBench bench{f};

private slots:
    void initTestCase()
    {
        if (!RowNamed())
            QSKIP("each row runs alone: endAnsweredYes:<row>");
        f.Start();
        bench.Start();
    }
    void init() { f.NewCase(); }
    void cleanup()
    {
        f.server().releaseGate();
        f.server().clearFaults();
        bench.Reset();
        f.EndCase();
    }

    void endAnsweredYes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("end");
        for (const TableAction& action : kTableActions)
            for (const char* end : kEnds)
                QTest::addRow("%s, %s", action.name, end) << QString(action.name) << QString(end);
        // The gear's menu, the only way out where no tray is (offscreen has none).
        QTest::newRow("delete, gear exit") << "delete" << "gear exit";
    }

    void endAnsweredYes()
    {
        QFETCH(QString, action);
        QFETCH(QString, end);
        const TableAction& which = *FindAction(action);
        bench.Prepare(which);
        if (QTest::currentTestFailed())
            return;
        ActionDialogs dialogs;
        dialogs.moveTarget = bench.folderT;
        int questions = 0;
        bool questionOverTheWait = false;
        dialogs.endQuestion = [&](RZFileContolMessageDlg*) {
            ++questions;
            questionOverTheWait = RZGuiWait::Waiting();
            return 1;  // 确定
        };
        int logins = 0;
        bool loginGivenUp = true;
        ModalDriver<CRZLogInDlg> login([&](CRZLogInDlg* dlg) {
            ++logins;
            loginGivenUp = RZGuiWait::Abandoned();  // the switch's login waits normally
            dlg->reject();
        });
        // The first item is done at the service, every later request stops answering; the
        // window's limit is the configured one, far beyond the second the end may take.
        const int answered = which.items > 1 || action == "refresh" ? 1 : 0;
        const std::string held = action == "user info" ? rzdev::endpoint::Avatar : which.endpoint;
        f.server().setFault(held, rzdev::Fault::of(rzdev::Fault::Stall).afterRequests(answered));
        qint64 askedAtMs = -1;
        bench.atGate = [&] {
            askedAtMs = bench.started.elapsed();
            if (end == "exit") {
                f.window->RequestClose();
            } else if (end == "switch") {
                f.window->RequestChangeAccount();
            } else if (end == "signal") {
                f.window->RequestEndSession();  // what SIGTERM, SIGINT and SIGHUP call
            } else {
                QLabel* gear = f.window->findChild<QLabel*>("label_Set");
                QVERIFY(gear);
                QTest::mouseClick(gear, Qt::LeftButton);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* exit = MenuItem(menu, "退出");
                QVERIFY(exit);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
            }
        };
        const FileInfo renamedBefore = [&] {
            FileInfo record;
            CRZDataMgr::InitInstance()->GetFileInfo(bench.items.empty() ? QString() : bench.items[0], record);
            return record;
        }();
        bench.Begin();
        if (QTest::currentTestFailed())
            return;
        bench.Finish(10000, true);

        QVERIFY(bench.WaitedAtGate());
        QCOMPARE(questions, end == "signal" ? 0 : 1);
        QVERIFY(end == "signal" || questionOverTheWait);
        // Given up within about a second of the answer, not after the window's limit.
        QVERIFY(askedAtMs >= 0);
        const qint64 waitEnd = bench.WaitEndMs();
        QVERIFY2(waitEnd - askedAtMs < kAtOnceMs, qPrintable(QString("ended %1 ms after").arg(waitEnd - askedAtMs)));

        // Nothing of the outcome kept: the model and the rows as they were, no follow-up asked,
        // no notice.
        QCOMPARE(bench.ItemRequests(), answered + 1);
        // A move goes item by item: the first, done in a wait of its own before the end was
        // asked, is shown with its space; only the given-up one is not.
        const bool itemByItem = action == "move";
        QCOMPARE(bench.FollowUpRequests(), itemByItem ? answered : 0);
        if (itemByItem) {
            bench.CheckShown({bench.items[0]}, true);
        } else if (action == "rename") {
            FileInfo record;
            QVERIFY(CRZDataMgr::InitInstance()->GetFileInfo(bench.items[0], record));
            QCOMPARE(record.name, renamedBefore.name);
        } else {
            bench.CheckShown({}, false);
        }
        QStringList boxes = dialogs.texts;
        boxes.removeAll("是否删除选中文件到回收站?");
        boxes.removeAll("是否彻底删除文件?此操作不能还原");
        boxes.removeAll("确认要永久删除回收站文件？");
        QCOMPARE(boxes, QStringList());
        QCOMPARE(f.messageTexts(), QStringList());

        // Then the end: the window goes; the switch's login comes first, and waits normally.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), kAtOnceMs);
        if (end == "switch") {
            QTRY_COMPARE(logins, 1);
            QVERIFY(!loginGivenUp);
        } else {
            QCOMPARE(logins, 0);
        }
    }
};

RZ_TEST_MAIN(EndsDuringActionsTest)
#include "ends_during_actions.moc"
