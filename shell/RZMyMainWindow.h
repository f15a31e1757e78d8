#pragma once
// The one main window: frameless, with a drawn top strip and title-bar controls, the user box
// and folder tree on the left, the file pane on the right and the selection text below.
#include "RZFileView.h"
#include "RZPaneWindow.h"
#include "RZTreeLoadTarget.h"

#include <QMutex>
#include <QPoint>
#include <QSystemTrayIcon>
#include <memory>

class QGridLayout;
class QMenu;
class QSplitter;
class RZFloatWidget;
class RZFolderTree;
class Ui_RZMyMainWindow;

class RZMyMainWindow : public RZPaneWindow, public RZTreeLoadTarget {
    Q_OBJECT

public:
    static constexpr int kLeftColumnWidth = 235;
    static constexpr int kMaxWidth = 1500;
    static constexpr int kMaxHeight = 700;
    // The smallest size at which the user box, the tree and the tool bar still hold.
    static constexpr int kMinWidth = 900;
    static constexpr int kMinHeight = 500;

    explicit RZMyMainWindow(QWidget* parent = nullptr);
    ~RZMyMainWindow() override;

    void ShowIconMessage(QString title, QString text) override;
    void SetSelFileInfo(const QString& text) override;
    void FreshFileShow();
    void SetMinMumStatus(bool byControl) { minimizedByControl = byControl; }
    void ConnectTreeLoad() override;
    void SendSigLoadTreeItem() override;
    void SetUseSpaceInfo() override;
    void DispUserInfo();
    void ShowContrlMenu();
    void ShowFloatWidget();
    void ClearAll();
    // Maximised the window fills the screen's free area, with or without a window manager.
    void ToggleMaximized();
    // Tells the user when the last tree load did not bring the whole disk.
    void ReportTreeLoad() override;

    RZFolderTree* FolderTree() const override { return folderTree; }
    RZFileView* FileView() const override { return fileView; }
    RZFloatWidget* FloatWidget() const { return floatWidget; }
    QSplitter* Splitter() const { return splitter; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon; }
    bool IsFloatMode() const { return floatMode; }
    bool IsTreeLoaded() const { return treeLoaded; }
    QMenu* TrayMenu() const { return trayMenu; }
    // Whether a hidden window can come back by the tray icon.
    bool CanHideToTray() const;

signals:
    void SigLoadTreeItems();
    // Every tray message shown, also where the desktop has no tray to show it in.
    void SigIconMessage(QString title, QString text);

public slots:
    void Close();
    void ChangeAccount();
    // From menus: run after the menu has closed, never inside it.
    void RequestClose();
    void RequestChangeAccount();
    // Ends the client as the exit does once the user has said yes: the account's work stopped
    // and awaited (a download's partial file goes with it), every window closed, exit code 0.
    // Runs once, however often it is asked.
    void EndSession();
    // A signal or the desktop's session end: EndSession, outside any other dialog's loop.
    void RequestEndSession();
    void ShowMainPane();
    void SetUserConfig();
    void FreshAll();
    void OpenWebRezmo();
    void OpenDownLoadDirRezmo();
    void SlotLoadTreeItems();
    void SlotAbout();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

private:
    void BuildLayouts();
    void ConnectPanes();
    void SetUpTitleControls();
    void ShowAvatar(const QString& photoPath);
    // One refresh of the avatar and the name; one of the space display with values fetched.
    void ShowUserInfo();
    void ShowSpace(qint64 used, qint64 total);
    bool InTopStrip(const QPoint& pos) const;
    void RunOutsideDialogs(void (RZMyMainWindow::*step)());
    // The end the user said yes to, or a signal's: a call waiting now gives up, with every
    // later wait, and step runs once it has returned; at once when none waits.
    void EndOutsideWaits(void (RZMyMainWindow::*step)());
    // The exit's and the switch's question; true for 确定. Taken from a wait, it is asked over it.
    bool AskToLeave(const QString& question);
    // The switch once the user has said yes: the account's work ends and a new login follows.
    void SwitchAccount();
    // Exit and switch: drops the account's queued work and ends what runs, without waiting.
    void EndAccountWork();
    void ExitIfAskedDuringSwitch();
    // Closes every window of the program; the tray icon stays in the tray.
    void CloseWindowsKeepingTrayIcon();

    QGridLayout* mainLayout = nullptr;
    QGridLayout* leftLayout = nullptr;
    QGridLayout* midLayout = nullptr;
    RZFolderTree* folderTree = nullptr;
    RZFileView* fileView = nullptr;
    QSplitter* splitter = nullptr;
    bool switchingAccount = false;
    bool changingAccount = false;
    bool closing = false;
    bool ended = false;
    bool askingToLeave = false;  // the exit's or the switch's question is up
    bool endComing = false;      // a yes or a signal came during a wait: the end follows it
    bool exitWhenSwitchEnds = false;
    bool treeLoaded = false;
    RZFloatWidget* floatWidget = nullptr;
    QPoint floatPos;
    QRect normalGeometryBeforeMax;
    QMutex spaceMutex;
    bool floatMode = false;
    bool minimizedByControl = false;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    std::unique_ptr<Ui_RZMyMainWindow> ui;
};
