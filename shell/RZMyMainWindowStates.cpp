// The main window over time: tree loaded, reduced to the badge and back, tray and settings
// menus, exit and account switch.
#include "RZMyMainWindow.h"

#include "CRZDataMgr.h"
#include "CRZLogInDlg.h"
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAboutWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZBrowserKeys.h"
#include "RZDownloadBatch.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileView.h"
#include "RZFloatWidget.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZHttpMgr.h"
#include "RZLook.h"
#include "RZOpenLink.h"
#include "RZServiceConfig.h"
#include "RZStartUp.h"
#include "RZUnixSignals.h"
#include "RZUploadIntake.h"
#include "RZUserSetDlg.h"
#include "RZWelcomWidget.h"
#include "ui_RZMyMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {
const QPoint kFirstBadgePos(1000, 50);
// Exit and switch wait for the account's workers as the start-up's exit does; their aborted
// requests end within about a second, so this bounds only a worker that hangs elsewhere.
constexpr int kWorkerWaitMs = RZStartUp::kWorkerWaitMs;

bool AnyTaskLeft(RZFileView* pane)
{
    CTaskDispModel::TaskDispMap uploads, downloads;
    CTaskDispModel::Instance()->GetDownLoadTaskDispMap(downloads);
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(uploads);
    // Folder creations and moves have no row, and a folder walk still queueing or downloads
    // still compared with their local files have none yet.
    return !uploads.empty() || !downloads.empty() || !CRZTaskQueMgr::InitInstance()->IsEmpty() ||
           (pane && pane->GetUploadIntake()->IsBusy()) || RZDownloadBatch::Waiting();
}

// A host from the configuration is a bare host (or address and port), reached over HTTPS.
QUrl SiteUrl(const QString& host) { return QUrl(QStringLiteral("https://") + host); }
} // namespace

void RZMyMainWindow::ClearAll()
{
    folderTree->ClearAll();
    folderTree->SigFolderClick(RZKeys::RootId);
    DispUserInfo();
}

void RZMyMainWindow::SlotLoadTreeItems()
{
    ClearAll();
    ReportTreeLoad();
    RZWelcomWidget::InitInstance()->close();
    treeLoaded = true;
    switchingAccount = false;
    // Some tray hosts drop the icon while no window is up (as during a switch).
    trayIcon->setVisible(true);
    if (floatMode && floatWidget && RZAppStausInfoMgr::InitInstance()->IsShowFloatPane()) {
        ShowFloatWidget();
    } else {
        floatMode = false;
        showNormal();
        activateWindow();
    }
}

void RZMyMainWindow::ReportTreeLoad()
{
    // What the tree shows is then not the whole disk: the user must not take it for that.
    QString text;
    switch (CRZDataMgr::InitInstance()->LastLoadOutcome()) {
    case CRZDataMgr::LoadFailed:
        text = QStringLiteral("文件列表加载失败,显示的内容不完整,请稍后刷新重试");
        break;
    case CRZDataMgr::LoadDeeperNotListed:
        text = QStringLiteral("部分文件夹层级超过%1层,更深的内容未能列出").arg(kMaxFolderDepth);
        break;
    case CRZDataMgr::LoadComplete:
        return;
    }
    SetSelFileInfo(text);
    ShowIconMessage(QString::fromUtf8(kNoticeTitle), text);
}

void RZMyMainWindow::closeEvent(QCloseEvent* event)
{
    if (switchingAccount || closing) {
        event->accept();
        return;
    }
    if (RZAppStausInfoMgr::InitInstance()->IsShowFloatPane() && floatWidget) {
        event->accept();
        ShowFloatWidget();
    } else if (CanHideToTray()) {
        event->accept();
    } else {
        // Nothing to bring a hidden window back by: keep it on the task bar.
        event->ignore();
        showMinimized();
    }
}

void RZMyMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (!isMaximized())
            setMaximumSize(kMaxWidth, kMaxHeight);
        ui->label_Max->setToolTip(isMaximized() ? QStringLiteral("还原") : QStringLiteral("最大化"));
        if (isMinimized()) {
            // A minimise by the system leaves the screen; the title-bar controls handle their own.
            if (!minimizedByControl && CanHideToTray())
                hide();
        } else if (!isMaximized()) {
            activateWindow();
            showNormal();
            minimizedByControl = false;
        }
    }
    if (fileView)
        fileView->FreshTaskTabWidget();
    QMainWindow::changeEvent(event);
}

void RZMyMainWindow::ShowFloatWidget()
{
    if (!floatWidget || !RZAppStausInfoMgr::InitInstance()->IsShowFloatPane())
        return;
    floatMode = true;
    floatWidget->showNormal();
    floatWidget->setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    floatWidget->show();
    floatWidget->move(floatPos.isNull() ? kFirstBadgePos : floatPos);
    floatWidget->setFocus();
}

void RZMyMainWindow::ShowMainPane()
{
    floatMode = false;
    if (floatWidget) {
        floatWidget->hide();
        floatPos = floatWidget->pos();
    }
    if (isMaximized()) {
        showMaximized();
    } else {
        const QRect desktop = screen()->geometry();
        move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
        showNormal();
    }
    minimizedByControl = false;
    activateWindow();
}

void RZMyMainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Some tray hosts send Trigger for every click and never DoubleClick.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
        if (!switchingAccount && treeLoaded)
            ShowMainPane();
        return;
    }
    if (reason != QSystemTrayIcon::Context)
        return;
    // The old menu may be the one whose action is running: never delete it in place.
    if (trayMenu)
        trayMenu->deleteLater();
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    if (treeLoaded && !switchingAccount) {
        trayMenu->addAction(QStringLiteral("   显示主界面   "), this, &RZMyMainWindow::ShowMainPane);
        RZGuiWait::EndsSession(
            trayMenu->addAction(QStringLiteral("   切换帐户   "), this, &RZMyMainWindow::RequestChangeAccount));
    }
    // Leaving is always possible, also before the first tree load.
    RZGuiWait::EndsSession(trayMenu->addAction(QStringLiteral("   退出   "), this, &RZMyMainWindow::RequestClose));
    trayMenu->setStyleSheet(RZLook::Menu::Style);
    trayMenu->popup(QCursor::pos());
}

bool RZMyMainWindow::CanHideToTray() const
{
    return trayIcon && trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void RZMyMainWindow::CloseWindowsKeepingTrayIcon()
{
    QApplication::closeAllWindows();
    // Qt draws the tray icon in a top-level window of its own, which that closed too: the tray
    // then drops the icon while the icon still counts as visible. Only a new one docks again.
    if (trayIcon->isVisible()) {
        trayIcon->hide();
        trayIcon->show();
    }
}

void RZMyMainWindow::RequestClose()
{
    RunOutsideDialogs(&RZMyMainWindow::Close);
}

void RZMyMainWindow::RequestChangeAccount()
{
    RunOutsideDialogs(&RZMyMainWindow::ChangeAccount);
}

void RZMyMainWindow::RequestEndSession()
{
    // Under the exit's or the switch's own question it runs at once: its end closes the question
    // and leaves every event loop.
    RunOutsideDialogs(&RZMyMainWindow::EndSession);
}

void RZMyMainWindow::RunOutsideDialogs(void (RZMyMainWindow::*step)())
{
    // During a wait on the service the exit's and the switch's questions come at once, over the
    // wait, which goes on meanwhile; a signal asks nothing and ends the call. Nothing of the end
    // itself runs inside the wait.
    if (RZGuiWait::Waiting()) {
        if (step == &RZMyMainWindow::EndSession) {
            // Our own question, up over the wait, would hold it: it goes first.
            if (askingToLeave)
                RZStartUp::CancelTopDialog();
            EndOutsideWaits(&RZMyMainWindow::EndSession);
            return;
        }
        // Not inside the menu's action: once it has returned, still inside the wait.
        QTimer::singleShot(0, this, [this, step] {
            if (RZGuiWait::Waiting())
                (this->*step)();
            else
                RunOutsideDialogs(step);
        });
        return;
    }
    // Never inside a menu's action or another dialog's loop (the tray is reachable while a dialog
    // is up): an open dialog is cancelled first, and the step runs once it has gone.
    QTimer::singleShot(0, this, [this, step] {
        if (RZGuiWait::Waiting())
            return RunOutsideDialogs(step);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // While our own question is up the step's guard decides; the switch's login is cancelled.
        // A download batch's question closed here is not answered by it: the batch waits.
        if (!askingToLeave)
            RZDownloadBatch::SetAsideQuestion();
        if (!askingToLeave && RZStartUp::CancelTopDialog()) {
            RunOutsideDialogs(step);
            return;
        }
        (this->*step)();
    });
}

void RZMyMainWindow::EndOutsideWaits(void (RZMyMainWindow::*step)())
{
    if (!RZGuiWait::Waiting()) {
        (this->*step)();
        return;
    }
    endComing = true;
    RZGuiWait::AbandonUntilEnd();
    RZGuiWait::AfterWaits(this, [this, step] {
        endComing = false;
        RunOutsideDialogs(step);
    });
}

bool RZMyMainWindow::AskToLeave(const QString& question)
{
    RZFileContolMessageDlg ask(question, MessageIcon_Ask);
    RZGuiWait::TakesInput(&ask);
    askingToLeave = true;
    const bool yes = ask.exec() == 1;
    askingToLeave = false;
    return yes;
}

void RZMyMainWindow::EndAccountWork()
{
    // Nothing of this account may go on, least of all under the next one's token.
    if (fileView)
        fileView->CancelPendingUploads();
    RZDownloadBatch::CancelAll();
    QRZWorkingThreadMgr::InitStatnce()->AbortTransfers();
    CRZTaskQueMgr::InitInstance()->ClearAllMoveTask();
    RZHttpMgr::InitInstance()->AbortRunningRequests();
}

void RZMyMainWindow::ShowContrlMenu()
{
    const QString icons = QString::fromLatin1(RZLook::Menu::IconFolder);
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QIcon(icons + "WebRezmoicon.png"), QStringLiteral("   我的Rezmo   "), this,
                   &RZMyMainWindow::OpenWebRezmo);
    QAction* openDir = menu->addAction(QIcon(icons + "OpenDownDir.png"), QStringLiteral("   打开默认下载目录   "),
                                      this, &RZMyMainWindow::OpenDownLoadDirRezmo);
    menu->addSeparator();
    menu->addAction(QIcon(icons + "seticon.png"), QStringLiteral("   设置   "), this, &RZMyMainWindow::SetUserConfig);
    menu->addAction(QIcon(icons + "abouticon.png"), QStringLiteral("   关于   "), this, &RZMyMainWindow::SlotAbout);
    menu->addSeparator();
    // The way out stays live while a call waits, also where no tray offers it.
    RZGuiWait::EndsSession(menu->addAction(QIcon(icons + "changeaccounticon.png"), QStringLiteral("   切换帐户   "),
                                           this, &RZMyMainWindow::RequestChangeAccount));
    RZGuiWait::EndsSession(menu->addAction(QIcon(icons + "quiticon.png"), QStringLiteral("   退出   "), this,
                                           &RZMyMainWindow::RequestClose));
    QString folder;
    RZAppStausInfoMgr::InitInstance()->GetDefaultPath(folder);
    openDir->setEnabled(!folder.isEmpty() && folder != QLatin1String("0"));
    menu->setStyleSheet(RZLook::Menu::Style);
    // Not exec(): what an item opens then runs from the window's own loop, not the menu's.
    menu->popup(QCursor::pos());
}

void RZMyMainWindow::OpenWebRezmo()
{
    RZOpenLink::Open(SiteUrl(RZServiceConfig::Current().webSiteHost));
}

void RZMyMainWindow::OpenDownLoadDirRezmo()
{
    QString folder;
    RZAppStausInfoMgr::InitInstance()->GetDefaultPath(folder);
    if (folder.isEmpty())
        return;
    if (QDir(folder).exists())
        RZOpenLink::Open(QUrl::fromLocalFile(folder));
    else
        ShowIconMessage(QString::fromUtf8(kNoticeTitle), QStringLiteral("默认下载目录已不存在,请重新设置"));
}

void RZMyMainWindow::SetUserConfig()
{
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.exec();
}

void RZMyMainWindow::SlotAbout()
{
    RZAboutWidget about(nullptr);
    about.exec();
}

void RZMyMainWindow::Close()
{
    if (closing)
        return;
    if (changingAccount) {
        // The switch's own question or login is up: the exit follows once it has ended.
        exitWhenSwitchEnds = true;
        return;
    }
    closing = true;
    const QString question = AnyTaskLeft(fileView) ? QStringLiteral("是否退出帐户?此帐户任务将中止")
                                                   : QStringLiteral("是否退出Rezmo帐户?");
    if (!AskToLeave(question)) {
        if (endComing || ended)
            return;  // a signal closed the question: its end follows
        closing = false;
        RZDownloadBatch::AskAgain();
        return;
    }
    EndOutsideWaits(&RZMyMainWindow::EndSession);
}

void RZMyMainWindow::EndSession()
{
    if (ended)
        return;
    ended = true;
    closing = true;
    // A signal from here on joins this end.
    RZUnixSignals::ShutdownBegun();
    EndAccountWork();
    close();
    if (floatWidget)
        floatWidget->close();
    QApplication::closeAllWindows();
    QRZWorkingThreadMgr::InitStatnce()->waitForDone(kWorkerWaitMs);
    // The settings need no writing here: each change went to its file when it was made.
    QApplication::exit(0);
}

void RZMyMainWindow::ChangeAccount()
{
    if (changingAccount || closing)
        return;
    changingAccount = true;
    const QString question = AnyTaskLeft(fileView) ? QStringLiteral("是否切换帐户?此帐户任务将中止")
                                                   : QStringLiteral("是否切换到Rezmo其他帐户?");
    if (!AskToLeave(question)) {
        changingAccount = false;
        if (endComing || ended)
            return;  // a signal closed the question: its end follows
        // An exit asked meanwhile comes first; its own answer decides.
        if (exitWhenSwitchEnds)
            ExitIfAskedDuringSwitch();
        else
            RZDownloadBatch::AskAgain();
        return;
    }
    EndOutsideWaits(&RZMyMainWindow::SwitchAccount);
}

void RZMyMainWindow::SwitchAccount()
{
    if (ended)
        return;
    // The next account's login waits on the service as any first login does.
    RZGuiWait::Resume();
    if (floatWidget)
        floatWidget->hide();
    EndAccountWork();
    switchingAccount = true;
    CloseWindowsKeepingTrayIcon();
    // The workers of this account are done before anyone signs in again.
    QRZWorkingThreadMgr::InitStatnce()->waitForDone(kWorkerWaitMs);

    bool signedIn = false;
    {
        CRZLogInDlg login(nullptr);
        login.exec();
        signedIn = login.IsLogSuc();
    }
    if (!signedIn) {
        EndSession();
        return;
    }
    // The login dialog read the account file and set the new account in memory; reading the
    // file again would drop an account the user chose not to remember.
    RZAppStausInfoMgr::InitInstance()->LoadStatusInfo();
    RZWelcomWidget* splash = RZWelcomWidget::InitInstance();
    splash->LoadMainTreeItem(this);
    splash->showNormal();
    splash->activateWindow();
    CRZDataMgr::InitInstance()->ClearAllMapData();
    QRZWorkingThreadMgr::InitStatnce()->LoadMainFrameThread(this);
    changingAccount = false;
    ExitIfAskedDuringSwitch();
}

void RZMyMainWindow::ExitIfAskedDuringSwitch()
{
    if (!exitWhenSwitchEnds)
        return;
    exitWhenSwitchEnds = false;
    RequestClose();
}
