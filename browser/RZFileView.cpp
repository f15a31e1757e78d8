// The pane's frame: its widgets, the mode it shows (own files as rows or icons, the recycle bin,
// the hot files) and the task panel below the view.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "DragLabel.h"
#include "QRZToolBarWidget.h"
#include "QRZWorkingThreadMgr.h"
#include "QToolBarWidgetTop.h"
#include "RZBrowserKeys.h"
#include "RZBusyOverlay.h"
#include "RZFileItemModel.h"
#include "RZGuiWait.h"
#include "RZHotFilePageWidget.h"
#include "RZHotFilesMode.h"
#include "RZListView.h"
#include "RZLook.h"
#include "RZPaneActionHandler.h"
#include "RZPaneWindow.h"
#include "RZPaneKeys.h"
#include "RZRecycleBinMode.h"
#include "RZScrollBarStyle.h"
#include "RZTaskViewWidget.h"
#include "RZTreeView.h"
#include "RZUploadIntake.h"
#include "ui_RZFileView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>

namespace {

constexpr int kViewStretch = 8;
constexpr int kTaskPanelStretch = 2;
constexpr int kTaskPanelStartHeight = 200;
constexpr int kHotFilesPagerGap = 50;

}  // namespace

RZFileView::RZFileView(QWidget* parent) : QWidget(parent), ui(new Ui::RZFileView)
{
    ui->setupUi(this);
    refreshing = false;

    splitter = new QSplitter(this);
    rowView = new RZTreeView(this);
    iconView = new RZListView(this);
    rowView->setRootIsDecorated(false);
    rowView->SetFileViewPtr(this);
    rowView->header()->setStyleSheet(RZLook::Pane::Header);

    LoadFileTypeIconName();
    viewType = synFileViewType = ViewShow_Rows;

    pathBar = new QToolBarWidgetTop(this);
    pathBar->setStyleSheet(RZLook::Pane::PathBar);
    pathBar->setAutoFillBackground(true);
    pathBar->setWindowFlags(pathBar->windowFlags() | Qt::FramelessWindowHint);
    pathBar->setAttribute(Qt::WA_TranslucentBackground);
    toolBar = new QRZToolBarWidget(this);
    toolBar->setStyleSheet(RZLook::Pane::ToolBarBack);
    toolBar->setWindowFlags(toolBar->windowFlags() | Qt::FramelessWindowHint);
    taskPanel = new RZTaskViewWidget(this);
    uploadIntake = new RZUploadIntake(this);
    connect(uploadIntake, &RZUploadIntake::SigNotice, this, &RZFileView::Notify);

    iconModel = new RZFileItemModel(this);
    rowModel = new RZFileItemModel(0, 6, this);
    SetHotFileHeader();
    iconView->setModel(iconModel);
    rowView->SetModel(rowModel);
    // The recycle bin and the hot files are modes of the row view, each with a class of its own.
    recycleBin = new RZRecycleBinMode(this, rowModel, toolBar);
    connect(recycleBin, &RZRecycleBinMode::SigNotice, this, &RZFileView::Notify);
    connect(recycleBin, &RZRecycleBinMode::SigFreshAllOnly, this, &RZFileView::SigFreshAllOnly);
    hotFiles = new RZHotFilesMode(this, rowModel);
    connect(hotFiles, &RZHotFilesMode::SigNotice, this, &RZFileView::Notify);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(rowView), static_cast<QAbstractItemView*>(iconView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(false);
        view->setAcceptDrops(true);
    }
    iconView->setDropIndicatorShown(true);
    iconView->setViewMode(QListView::IconMode);
    // Static icons turn the viewport's drops off; local files are still dropped on it.
    iconView->viewport()->setAcceptDrops(true);
    iconView->setIconSize(QSize(32, 32));
    iconView->setGridSize(QSize(80, 80));
    rowView->setIconSize(QSize(25, 25));

    layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    iconView->SetFileViewPtr(this);

    splitter->setOrientation(Qt::Vertical);
    splitter->insertWidget(0, rowView);
    splitter->insertWidget(1, taskPanel);
    rowView->hide();
    splitter->setHandleWidth(1);
    splitter->setStretchFactor(0, kViewStretch);
    splitter->setStyleSheet(RZLook::Pane::Splitter);

    rowView->setStyleSheet(QLatin1String(RZLook::Pane::RowView) + QLatin1String(RZLook::Items::SelectedItemStyle));
    ApplySharedScrollBarStyle(rowView);
    rowView->setWindowFlags(rowView->windowFlags() | Qt::FramelessWindowHint);
    rowView->setAttribute(Qt::WA_TranslucentBackground);
    iconView->setStyleSheet(QLatin1String(RZLook::Pane::IconView) + QLatin1String(RZLook::Items::SelectedItemStyle));

    layout->addWidget(pathBar, 0, 0);
    layout->addWidget(toolBar, 1, 0);
    layout->addWidget(splitter, 2, 0);
    layout->setRowStretch(0, 4);
    layout->setRowStretch(1, 7);
    layout->setRowStretch(2, 86);

    connect(toolBar, &QRZToolBarWidget::DeleteCurlSelFile, this, &RZFileView::DeleteFiles);
    connect(toolBar, &QRZToolBarWidget::SignalMoveFiles, this, &RZFileView::MoveServerFiles);
    connect(toolBar, &QRZToolBarWidget::SignalFreshAll, this, &RZFileView::StartFresh);
    connect(toolBar, &QRZToolBarWidget::SignalUpLoadFiles, this, &RZFileView::UpLoadFiles);
    connect(toolBar, &QRZToolBarWidget::SignalDownLoadSelFiles, this, qOverload<>(&RZFileView::DownLoadFiles));
    connect(toolBar, &QRZToolBarWidget::SignalPre, this, &RZFileView::PreDir);
    connect(toolBar, &QRZToolBarWidget::SignalBack, this, &RZFileView::BackDir);
    connect(toolBar, &QRZToolBarWidget::SignalShare, this, &RZFileView::ShareFile);
    connect(toolBar, &QRZToolBarWidget::SignalReStoreRaclFiles, this, &RZFileView::RestoreRacycleFiles);
    connect(toolBar, &QRZToolBarWidget::SignalLoadHotFileWithCate, this, &RZFileView::LoadHotFilesWithCate);
    connect(toolBar, &QRZToolBarWidget::SignalClearAllRacycleFiles, this, &RZFileView::ClearAllDiskRacyFiles);
    connect(pathBar, &QToolBarWidgetTop::SigChangeViewType, this, &RZFileView::ChangeShowType);
    // The views' menus and the keys ask through the action handler; it is made before the
    // keys, which use it.
    actionHandler = new RZPaneActionHandler(this, this);
    using Handler = RZPaneActionHandler;
    connect(actionHandler, &Handler::SigDownLoad, this, qOverload<bool>(&RZFileView::DownLoadFiles));
    connect(actionHandler, &Handler::SigUpLoad, this, &RZFileView::UpLoadFiles);
    connect(actionHandler, &Handler::SigDelete, this, &RZFileView::DeleteFilesOver);
    connect(actionHandler, &Handler::SigMove, this, &RZFileView::MoveServerFiles);
    connect(actionHandler, &Handler::SigShare, this, &RZFileView::ShareFile);
    connect(actionHandler, &Handler::SigSaveHotFiles, this, &RZFileView::SaveHotFiles);
    connect(actionHandler, &Handler::SigPurge, this, &RZFileView::DeleteRacycleFiles);
    connect(actionHandler, &Handler::SigRestore, this, &RZFileView::RestoreRacycleFiles);
    connect(actionHandler, &Handler::SigPre, this, &RZFileView::PreDir);
    connect(actionHandler, &Handler::SigBack, this, &RZFileView::BackDir);
    keys = new RZPaneKeys(this);

    RZHotFilePageWidget::InitInstance()->SetFileViewPtr(this);
    // Rows rebuilt or removed leave no selection change behind: follow them here.
    for (QStandardItemModel* model : {rowModel, iconModel}) {
        connect(model, &QAbstractItemModel::modelReset, this, &RZFileView::FollowSelection);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RZFileView::FollowSelection);
    }
    // Added rows change no selection; they can only make an empty bin worth emptying. Checked
    // per row, so a long listing stays cheap.
    connect(rowModel, &QAbstractItemModel::rowsInserted, this, [this] {
        DragLabel* clear = toolBar->Button(QString::fromUtf8(RZKeys::ToolClearRecycle));
        if (viewType == ViewShow_Recycle && clear && !clear->IsActionEnabled())
            ChangeToolBarStatus();
    });

    taskPanel->SetFileViwPtr(this);
    taskPanel->show();
    taskPanelHeight = 0;
    // Workers reach the pane only through the dispatcher's queued signals.
    QRZWorkingThreadMgr::InitStatnce()->SetFileViewPtr(this);
}

RZFileView::~RZFileView() = default;

void RZFileView::SetMainWidget(RZPaneWindow* window) { mainWindow = window; }

RZTaskPanelWindow* RZFileView::TaskPanelWindow() const { return mainWindow; }

const QIcon& RZFileView::FileIcon(const QString& name) { return icons.FileIcon(name, iconReader); }

const QIcon& RZFileView::FolderIcon() { return icons.Icon(QString(kFolderIcon)); }

QString RZFileView::FolderTypeText() const { return QString::fromUtf8(kFolderType); }

bool RZFileView::ShowsOwnFiles() const { return viewType == ViewShow_Rows || viewType == ViewShow_Icons; }

void RZFileView::RefreshSpace()
{
    if (mainWindow)
        mainWindow->SetUseSpaceInfo();
}

// ---- content modes ----

void RZFileView::PlaceView(QWidget* view)
{
    QWidget* other = view == rowView ? static_cast<QWidget*>(iconView) : static_cast<QWidget*>(rowView);
    splitter->insertWidget(0, view);
    if (taskPanel) {
        splitter->insertWidget(1, taskPanel);
        splitter->insertWidget(0, view);
        splitter->addWidget(taskPanel);
    }
    // The hot files leave a strip below their rows for the pager, which lies over the view's
    // bottom edge; every other list reaches the bottom.
    rowView->ReserveBottomStrip(viewType == ViewShow_HotFiles ? kHotFilesPagerGap : 0);
    view->show();
    other->hide();
    splitter->setStretchFactor(0, kViewStretch);
    splitter->setStretchFactor(1, kTaskPanelStretch);
    splitter->update();
}

void RZFileView::ShowOwnFiles(ViewShowType type)
{
    const QString id = CRZDataMgr::InitInstance()->GetCurrentDirID();
    viewType = synFileViewType = type;
    if (type == ViewShow_Icons) {
        PlaceView(iconView);
        toolBar->LoadFileSynTools();
        pathBar->ShowIcons();
        SetListFileHeader();
        LoadFiles(id);
    } else {
        PlaceView(rowView);
        rowView->setAlternatingRowColors(false);
        toolBar->LoadFileSynTools();
        pathBar->ShowIcons();
        RemoveAllRows();
        LoadSynFileList(id);
    }
}

void RZFileView::SlotFolderClick(QString id)
{
    const bool hotFilesAsked = id == QString::fromUtf8(RZKeys::HotFiles);
    if ((hotFilesAsked || id == QString::fromUtf8(RZKeys::Recycle)) && RZGuiWait::Waiting()) {
        // A list the service gives, asked for while another call waits (a queued signal): the
        // pane is turned to it at once, so the waiting call's answer is not put over it, and
        // asks for it once no call waits; the list asked for last is the one shown.
        viewType = hotFilesAsked ? ViewShow_HotFiles : ViewShow_Recycle;
        RZGuiWait::WhenFree(this, "serviceList", [this] {
            if (viewType == ViewShow_HotFiles || viewType == ViewShow_Recycle)
                SlotFolderClick(QString::fromUtf8(viewType == ViewShow_HotFiles ? RZKeys::HotFiles : RZKeys::Recycle));
        });
        return;
    }
    if (hotFilesAsked) {
        viewType = ViewShow_HotFiles;
        // The window waits on the categories; what the pane was turned to meanwhile stays.
        if (!hotFiles->ListCategories()) {
            RZBusyOverlay::CloseHandedOver();
            return;
        }
        toolBar->LoadHotFileTools();
        PlaceView(rowView);
        SortRowsByHeader(false);  // the service's order, page by page
        RemoveAllRows();
        SetHotFileHeader();
        pathBar->HideIcons();
        pathBar->SetDirPath(QString::fromUtf8(RZKeys::PathIndent) + QString::fromUtf8(RZKeys::HotFiles));
        RZBusyOverlay::CloseHandedOver();
        rowView->PlaceHotFilePager();
        LoadHotFilesWithCate(RZKeys::CategoryRootId);
        return;
    }
    RZHotFilePageWidget::InitInstance()->hide();
    if (id == QString::fromUtf8(RZKeys::Recycle)) {
        viewType = ViewShow_Recycle;
        iconView->hide();
        pathBar->SetDirPath(QString::fromUtf8(RZKeys::PathIndent) + QString::fromUtf8(RZKeys::Recycle));
        toolBar->LoadRacyckeFileTools();
        pathBar->HideIcons();
        PlaceView(rowView);
        SortRowsByHeader(false);  // in the order the service deleted them
        RemoveAllRows();
        SetRacycleFileHeader();
        recycleBin->List();  // the window waits on the list
        RZBusyOverlay::CloseHandedOver();
        return;
    }

    if (synFileViewType == ViewShow_Icons) {
        viewType = ViewShow_Icons;
        PlaceView(iconView);
        SetListFileHeader();
    } else {
        viewType = ViewShow_Rows;
        PlaceView(rowView);
        rowView->setAlternatingRowColors(false);
    }
    EnterFolder(id, FolderStep::FromTree);
    toolBar->LoadFileSynTools();
    pathBar->ShowIcons();
}

void RZFileView::ChangeShowType(int type)
{
    if ((type == ViewShow_Icons || type == ViewShow_Rows) && viewType != type)
        ShowOwnFiles(static_cast<ViewShowType>(type));
}

// ---- task panel ----

void RZFileView::ShowTaskContrlWidgetTabs()
{
    if (!taskPanel)
        return;
    taskPanel->show();
    if (taskPanel->height() == 0)
        taskPanel->resize(width(), kTaskPanelStartHeight);
    splitter->setStretchFactor(0, kViewStretch);
    splitter->setStretchFactor(1, kTaskPanelStretch);
    splitter->update();
    splitter->repaint();
}

void RZFileView::FreshTaskTabWidget()
{
    // The panel's own height, wherever the splitter holds it: the hidden view between the
    // active one and the panel has a height of its own that is not the panel's.
    if (!taskPanel || splitter->indexOf(taskPanel) < 0)
        return;
    if (taskPanel->height() > 0)
        taskPanelHeight = taskPanel->height();
    if (taskPanelHeight > 0 && taskPanel->height() != taskPanelHeight)
        taskPanel->resize(taskPanel->width(), taskPanelHeight);
}

void RZFileView::showEvent(QShowEvent* event)
{
    ShowTaskContrlWidgetTabs();
    if (taskPanel)
        taskPanel->resize(taskPanelHeight == 0 ? QSize(0, 0) : taskPanel->size());
    QWidget::showEvent(event);
}
