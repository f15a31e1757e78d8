/*
 * Builds the main window's widgets and handles its geometry: the grid layouts and splitter, the
 * title-bar controls, the tray icon, resizing, maximising, double-clicks on the top strip and
 * Ctrl+A. The constructor calls BuildLayouts before ConnectPanes, SetUpTitleControls and the
 * splitter's style sheet, since that step creates the file pane, folder tree and splitter they all
 * use. resizeEvent keeps the three grid rows, the title controls and the splitter in step with the
 * window's size. ToggleMaximized swaps between a remembered normal geometry and the screen's free
 * area. Tray messages fall back to a notice box where no tray can show them.
 */
#include "RZMyMainWindow.h"

#include "CRZDataMgr.h"
#include "QRZWorkingThreadMgr.h"
#include "RZBrowserKeys.h"
#include "RZFileView.h"
#include "RZFloatWidget.h"
#include "RZFolderTree.h"
#include "RZGuiWait.h"
#include "RZHelpers.h"
#include "RZLook.h"
#include "RZResizeGrips.h"
#include "RZSpaceText.h"
#include "RZStartUp.h"
#include "RZTrayNoticeBox.h"
#include "RZWindowDrag.h"
#include "ui_RZMyMainWindow.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>

namespace {
// Row stretches of the main grid's top strip, middle and bottom band; kBandsHeight is the two
// bands' share (27 + 28 = 55), which resizeEvent takes off the height to get the middle row's
// stretch.
constexpr int kTopRowStretch = 27;
constexpr int kMidRowStretch = 575;
constexpr int kBottomRowStretch = 28;
constexpr int kBandsHeight = kTopRowStretch + kBottomRowStretch;
constexpr int kFilePaneWidth = 765;
constexpr int kLeftMinWidth = 200;
constexpr int kFilePaneMinWidth = 500;
constexpr int kTreeMinWidth = 100;
// The left column splits 11 to 85 between the user box and the folder tree, with the box held to
// at least kUserBoxHeight.
constexpr int kUserBoxStretch = 11;
constexpr int kTreeStretch = 85;
constexpr int kBalloonMs = 10000;
// The user box's artwork is 65 rows high: avatar, name and space bar sit inside it.
constexpr int kUserBoxHeight = 65;
}

// fileView, folderTree and splitter stay null until BuildLayouts has run, so every step that
// touches them must come after it.
RZMyMainWindow::RZMyMainWindow(QWidget* parent)
    : RZPaneWindow(parent)
    , ui(std::make_unique<Ui_RZMyMainWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
    setMaximumSize(kMaxWidth, kMaxHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    ui->label->setStyleSheet(RZLook::MainWindow::Transparent);
    ui->label_TotalSize->setStyleSheet(RZLook::MainWindow::TotalSize);
    ui->label_TotalSize->setWindowFlags(ui->label_TotalSize->windowFlags() | Qt::FramelessWindowHint);
    ui->label_TotalSize->setAttribute(Qt::WA_TranslucentBackground);
    // The font is fitted to the label's current content width, so it depends on the size setupUi
    // gave the label.
    ui->label_TotalSize->setFont(SpaceTextFont(ui->label_TotalSize->font(), ui->label_TotalSize->contentsRect().width()));
    ui->widget_Main->setWindowFlags(ui->widget_Main->windowFlags() | Qt::FramelessWindowHint);
    ui->widget_Main->setAttribute(Qt::WA_TranslucentBackground);

    BuildLayouts();
    ConnectPanes();
    RZStartUp::ConnectDesktop();
    // The root folder is the current directory before any pane loads.
    CRZDataMgr::InitInstance()->SetCurrentDirID(RZKeys::RootId);

    // The badge is a child of this window; SetParentWidget gives it the window for its menu and
    // double-click, and it stays hidden until the window is reduced to it.
    floatWidget = new RZFloatWidget(this);
    floatWidget->SetParentWidget(this);
    floatWidget->hide();

    SetUpTitleControls();
    RZWindowDrag::ByStrip(this, ui->widget_Top);
    RZResizeGrips::Attach(this);
    setWindowIcon(QIcon(RZLook::App::Logo));

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setIcon(QIcon(RZLook::App::TrayIcon));
    trayIcon->setToolTip("RezmoDesk");
    trayIcon->setVisible(true);
    // Activations go to iconActivated, which brings back the main pane or opens the tray menu.
    connect(trayIcon, &QSystemTrayIcon::activated, this, &RZMyMainWindow::iconActivated);

    ui->label_FileSelInfo->setTextFormat(Qt::PlainText);  // it shows server names
    ui->label_FileSelInfo->setAttribute(Qt::WA_TranslucentBackground);
    ui->label_FileSelInfo->setStyleSheet(RZLook::MainWindow::SelectionInfo);
    ui->label_FileSelInfo->setWindowFlags(ui->label_FileSelInfo->windowFlags() | Qt::FramelessWindowHint);

    ui->widget_UserInfo->setStyleSheet(RZLook::MainWindow::UserInfo);
    ui->progressBar->setParent(ui->widget_Mid_Left);

    ui->label_Logo->setStyleSheet(RZLook::MainWindow::Logo);
    ui->label_Logo_Text->setText("RezmoDesk");
    ui->label_Logo_Text->setStyleSheet(RZLook::Text::Title);
    ui->label_Logo_Text->setAttribute(Qt::WA_TranslucentBackground);
    ui->label_Logo_Text->setWindowFlags(ui->label_Logo_Text->windowFlags() | Qt::FramelessWindowHint);
    splitter->setStyleSheet(RZLook::MainWindow::Splitter);
}

RZMyMainWindow::~RZMyMainWindow() = default;

// The middle widget holds a splitter with the left column (user box over tree) and the file pane;
// with collapsing off, the minimum widths of 200 and 500 keep either side in view whatever the
// handle's position.
void RZMyMainWindow::BuildLayouts()
{
    mainLayout = new QGridLayout(ui->widget_Main);
    mainLayout->addWidget(ui->widget_Top, 0, 0);
    mainLayout->addWidget(ui->widget_Mid, 1, 0);
    mainLayout->addWidget(ui->widget_Bottom, 2, 0);
    // Named for the widget itself: as "QFrame{...}" it would reach every list and label inside
    // and take their frames away.
    ui->widget_Mid->setStyleSheet(RZLook::MainWindow::Mid);
    mainLayout->setRowStretch(0, kTopRowStretch);
    mainLayout->setRowStretch(1, kMidRowStretch);
    mainLayout->setRowStretch(2, kBottomRowStretch);
    mainLayout->setSpacing(0);
    mainLayout->setRowMinimumHeight(0, 0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    fileView = new RZFileView(ui->widget_Mid);
    fileView->SetMainWidget(this);
    fileView->setStyleSheet(RZLook::MainWindow::FileView);
    // The dispatcher (and its tick) exists from the file pane's construction on.
    QRZWorkingThreadMgr::InitStatnce();

    splitter = new QSplitter(Qt::Horizontal, ui->widget_Mid);
    splitter->addWidget(ui->widget_Mid_Left);
    splitter->addWidget(fileView);
    splitter->setHandleWidth(1);
    splitter->setChildrenCollapsible(false);
    // Starting sizes of 235 and 765; resizeEvent replaces them at every resize.
    splitter->setSizes({kLeftColumnWidth, kFilePaneWidth});

    midLayout = new QGridLayout(ui->widget_Mid);
    midLayout->addWidget(splitter);
    midLayout->setContentsMargins(0, 0, 0, 0);
    midLayout->setSpacing(0);

    leftLayout = new QGridLayout(ui->widget_Mid_Left);
    ui->widget_Mid_Left->setMinimumWidth(kLeftMinWidth);
    fileView->setMinimumWidth(kFilePaneMinWidth);
    folderTree = new RZFolderTree(ui->widget_Mid);
    folderTree->SetMainWidgetPtr(this);
    folderTree->setMinimumWidth(kTreeMinWidth);
    leftLayout->setSpacing(0);
    ui->widget_UserInfo->setMinimumHeight(kUserBoxHeight);
    leftLayout->addWidget(ui->widget_UserInfo, 0, 0);
    leftLayout->addWidget(folderTree, 1, 0);
    leftLayout->setRowStretch(0, kUserBoxStretch);
    leftLayout->setRowStretch(1, kTreeStretch);
    leftLayout->setContentsMargins(0, 0, 0, 0);
}

// Tree clicks drive the file pane, and folder adds, deletes and renames made in the file pane are
// repeated in the tree.
void RZMyMainWindow::ConnectPanes()
{
    connect(folderTree, &RZFolderTree::FolderClick, fileView, &RZFileView::SlotFolderClick);
    connect(fileView, &RZFileView::SigFolderAdd, folderTree, &RZFolderTree::SlotFolderAdd);
    connect(fileView, &RZFileView::SigFolderDel, folderTree, &RZFolderTree::SlotFoldersDel);
    connect(fileView, &RZFileView::SigFolderReName, folderTree, &RZFolderTree::SlotFolderReName);
    // The tree rebuilds before the space text changes.
    connect(fileView, &RZFileView::SigFreshAll, folderTree, &RZFolderTree::FreshAll);
    connect(fileView, &RZFileView::SigFreshAll, this, &RZMyMainWindow::FreshAll);
    connect(fileView, &RZFileView::SigFreshAllOnly, folderTree, &RZFolderTree::FreshAllOnly);
}

// Each control's key picks its rest image, used both in its style sheet and as its pixmap, and is
// handed to the label with SetContrlTxt.
void RZMyMainWindow::SetUpTitleControls()
{
    struct Control {
        QMainWindowCtrLabel* label;
        QString key;
    };
    const Control controls[] = {
        {ui->label_Close, QStringLiteral("关闭")},
        {ui->label_Mix, QStringLiteral("最小")},
        {ui->label_Max, QStringLiteral("最大化")},
        {ui->label_Set, QStringLiteral("设置")},
    };
    for (const Control& c : controls) {
        const QString path = QMainWindowCtrLabel::RestImagePath(c.key);
        c.label->setStyleSheet(QString::fromLatin1(RZLook::MainWindow::TitleControl).arg(path));
        c.label->setPixmap(QPixmap(path));
        c.label->SetContrlTxt(c.key);
        c.label->setWindowFlags(c.label->windowFlags() | Qt::FramelessWindowHint);
        c.label->setAttribute(Qt::WA_TranslucentBackground);
    }
    ui->label_Mix->setToolTip(QStringLiteral("最小化"));
    // The gear's menu holds the way out, which stays live while a call waits.
    RZGuiWait::OpensMenu(ui->label_Set);
    ui->widget_Top->setStyleSheet(RZLook::MainWindow::Top);
    ui->widget_Top->setWindowFlags(ui->widget_Top->windowFlags() | Qt::FramelessWindowHint);
    ui->widget_Bottom->setStyleSheet(RZLook::MainWindow::Bottom);
    // Each control gets this window through SetParentDlg, after the top strip's styles are set.
    for (const Control& c : controls)
        c.label->SetParentDlg(this);
}

// With no system tray, or with the icon hidden, the message goes to RZTrayNoticeBox for the same
// ten seconds; the signal is emitted either way.
void RZMyMainWindow::ShowIconMessage(QString title, QString text)
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && trayIcon->isVisible())
        trayIcon->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
    else
        RZTrayNoticeBox::Show(title, text, kBalloonMs);
    emit SigIconMessage(title, text);
}

void RZMyMainWindow::SetSelFileInfo(const QString& text)
{
    // Cut to the line's width in the middle of the name, so that the size at its end stays in
    // sight; a count of characters cut it off whatever their widths.
    QLabel* line = ui->label_FileSelInfo;
    // Polishing first makes the font metrics those of the style sheet; for example a long name
    // followed by "12 MB" in a narrow line keeps its start and "12 MB", with the middle replaced
    // by an ellipsis.
    line->ensurePolished();
    line->setText(line->fontMetrics().elidedText(text, Qt::ElideMiddle, line->width()));
}

void RZMyMainWindow::FreshAll()
{
    SetUseSpaceInfo();
}

void RZMyMainWindow::FreshFileShow()
{
    if (fileView)
        fileView->FreshShow();
}

void RZMyMainWindow::ConnectTreeLoad()
{
    // Connected once per window: a second connection would run the slot twice per load.
    connect(this, &RZMyMainWindow::SigLoadTreeItems, this, &RZMyMainWindow::SlotLoadTreeItems, Qt::UniqueConnection);
}

void RZMyMainWindow::SendSigLoadTreeItem()
{
    emit SigLoadTreeItems();
}

// Worked example: at 900 by 500 the middle row's stretch is 445 against 27 and 28, and the
// splitter gets 235 and 665, which is above the file pane's minimum of 500.
void RZMyMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int w = width();
    const int h = height();
    // No cap on the height: only a maximised window is ever that tall, and it is filled too.
    ui->widget_Main->resize(w, h);
    mainLayout->setRowStretch(0, kTopRowStretch);
    mainLayout->setRowStretch(1, qMax(0, h - kBandsHeight));
    mainLayout->setRowStretch(2, kBottomRowStretch);
    // Activating the layout at once gives widget_Top its new width before the title controls are
    // placed from it.
    mainLayout->activate();

    // The controls are placed from the strip's right edge: with a 900-pixel strip and a 30-pixel
    // close label, close sits at 869, maximise at 836 and minimise at 804.
    const int top = ui->widget_Top->width();
    const int close = ui->label_Close->width();
    ui->label_Close->move(top - close - 1, 0);
    ui->label_Max->move(top - close - 34, 0);
    ui->label_Mix->move(top - close - 66, 0);
    ui->label_Set->move(top - close - ui->label_Set->width() - 65, 0);

    splitter->setSizes({kLeftColumnWidth, w - kLeftColumnWidth});
    repaint();
    update();
}

// pos is in window coordinates, and the strip's rectangle is taken from the origin, so the strip
// is treated as starting at the window's top-left corner.
bool RZMyMainWindow::InTopStrip(const QPoint& pos) const
{
    return QRect(QPoint(0, 0), ui->widget_Top->size()).contains(pos);
}

void RZMyMainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InTopStrip(event->position().toPoint()))
        ToggleMaximized();
}

// The normal geometry is saved before every maximise and put back after showNormal; before the
// first maximise it is invalid, and showNormal alone restores the window.
void RZMyMainWindow::ToggleMaximized()
{
    if (isMaximized()) {
        showNormal();
        if (normalGeometryBeforeMax.isValid())
            setGeometry(normalGeometryBeforeMax);
        return;
    }
    normalGeometryBeforeMax = geometry();
    // The size limit is the normal window's: a window manager keeps a maximised one to it too.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Without a window manager nobody else would give it the area; set before the state, since
    // a later move or resize would end the maximised state.
    setGeometry(screen()->availableGeometry());
    showMaximized();
}

// Only Ctrl with no other modifier selects all; Ctrl+Shift+A does nothing here.
void RZMyMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A && fileView)
        fileView->SelectAllItems();
}
