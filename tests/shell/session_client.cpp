// The client as main() starts it, signals included, with a driver in place of the user: it
// signs in and brings itself to the stage a test names, then says "ready" on its standard
// output and waits for the test's signal.
//   rezmo-session-client <stage> <account> <password> [<file id> <name> <size> <download folder>]
// Stages: "login" (the login dialog up), "tree" (the splash up, the tree loading), "download"
// (the file queued for download), "exit question" and "switch question" (the question up),
// "switch login" (the switch's login dialog up), "about box" (a dialog of the window up),
// "start-up" (it signals itself with SIGTERM before the application object is made), "delete"
// (the file named <name> deleted from the top folder, the window waiting on the service).
#include "CRZLogInDlg.h"
#include "CRZTaskQueMgr.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAboutWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileView.h"
#include "RZGuiWait.h"
#include "RZMyMainWindow.h"
#include "RZStartUp.h"
#include "RZTreeView.h"
#include "RZUnixSignals.h"
#include "RZWelcomWidget.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QApplication>
#include <QStandardItem>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPollMs = 20;

RZMyMainWindow* ShownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<RZMyMainWindow*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

void SayReady()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// Polls `reached` from the event loop (any, nested ones too); says ready the first time.
void ReadyWhen(std::function<bool()> reached)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, reached] {
        if (!reached())
            return;
        timer->deleteLater();
        timer->stop();
        SayReady();
    });
    timer->start(kPollMs);
}

// Runs `step` on the main window once it is shown, then polls for the stage.
void OnceWindowShown(std::function<void(RZMyMainWindow*)> step)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (RZMyMainWindow* window = ShownMainWindow()) {
            timer->stop();
            timer->deleteLater();
            step(window);
        }
    });
    timer->start(kPollMs);
}

template <class Dialog>
bool ModalUp()
{
    return qobject_cast<Dialog*>(QApplication::activeModalWidget()) != nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    RZUnixSignals::SetHandlers();
    if (argc > 1 && std::strcmp(argv[1], "start-up") == 0)
        std::raise(SIGTERM);
    RZStartUp::PrepareProcess();
    rztest::CheckedApplication app(argc, argv);
    RZStartUp::PrepareApplication(app);
    RZUnixSignals::Install();

    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: rezmo-session-client <stage> <account> <password> [...]\n");
        return 64;
    }
    const QString stage = args[1];
    const QString account = args[2];
    const QString password = args[3];
    // No keyring here: the passwords stay in memory.
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());

    int logins = 0;
    rztest::ModalDriver<CRZLogInDlg> login([&](CRZLogInDlg* dlg) {
        if (stage == "login" || stage == "start-up" || ++logins > 1)
            return;  // the test's signal finds it open
        dlg->findChild<QEditLabel*>("label_UserName")->SetEditText(account);
        dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(password);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    // The switch's question and the delete's are answered yes, the exit's is left open.
    rztest::ModalDriver<RZFileContolMessageDlg> question([&](RZFileContolMessageDlg* dlg) {
        if (stage == "switch login" || stage == "delete")
            dlg->done(1);
    });

    if (stage == "login") {
        ReadyWhen([] { return ModalUp<CRZLogInDlg>(); });
    } else if (stage == "start-up") {
        // Its signal is already on its way.
    } else if (stage == "tree") {
        ReadyWhen([] { return RZWelcomWidget::InitInstance()->isVisible(); });
    } else if (stage == "download" && args.size() == 8) {
        OnceWindowShown([args](RZMyMainWindow*) {
            _ActionInfo action;
            action.type = TaskType_DownLoad;
            action.file.id = args[4];
            action.file.name = args[5];
            action.file.pid = "0";
            action.file.length = args[6];
            action.path = action.file.name;
            action.localDir = args[7];
            CRZTaskQueMgr::InitInstance()->AddTaskToDuelingListLast(action);
            SayReady();
        });
    } else if (stage == "exit question") {
        OnceWindowShown([](RZMyMainWindow* window) {
            window->RequestClose();
            ReadyWhen([] { return ModalUp<RZFileContolMessageDlg>(); });
        });
    } else if (stage == "switch question") {
        OnceWindowShown([](RZMyMainWindow* window) {
            window->RequestChangeAccount();
            ReadyWhen([] { return ModalUp<RZFileContolMessageDlg>(); });
        });
    } else if (stage == "about box") {
        OnceWindowShown([](RZMyMainWindow* window) {
            ReadyWhen([] { return ModalUp<RZAboutWidget>(); });
            window->SlotAbout();
        });
    } else if (stage == "delete" && args.size() >= 6) {
        const QString name = args[5];
        OnceWindowShown([name](RZMyMainWindow* window) {
            // Once the top folder lists it: selected, and deleted as the tool bar's button does.
            auto* timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, window, name] {
                RZTreeView* rows = window->FileView()->GetRowView();
                QStandardItem* item = rows->FindItemByName(name);
                if (!item)
                    return;
                timer->stop();
                timer->deleteLater();
                rows->clearSelection();
                rows->selectionModel()->select(item->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                ReadyWhen([] { return RZGuiWait::Waiting(); });
                window->FileView()->DeleteFiles();
            });
            timer->start(kPollMs);
        });
    } else if (stage == "switch login") {
        OnceWindowShown([&logins](RZMyMainWindow* window) {
            window->RequestChangeAccount();
            ReadyWhen([&logins] { return logins > 1 && ModalUp<CRZLogInDlg>(); });
        });
    } else {
        std::fprintf(stderr, "rezmo-session-client: unknown stage\n");
        return 64;
    }
    return RZStartUp::Run([] { return QApplication::exec(); });
}
