#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "QToolBarWidgetTop.h"
#include "QWaitMessageWidget.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZListView.h"
#include "RZMyMainWindow.h"
#include "RZScrollBarStyle.h"
#include "RZTreeView.h"
#include "ui_RZFileView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <set>

namespace {

const char kRootId[] = "0";
const char kHotFilesKey[] = "热门文件";
const char kRecycleKey[] = "回收站";
const char kRootPathText[] = "    我的Rezmo";
const char kFolderIcon[] = ":/RezmoDesk/image/folder_yellow.png";
const char kFolderType[] = "文件夹";
const char kIconMapFile[] = "/iconXml/FileExt.xml";

constexpr int kIdRole = RZTreeView::kIdRole;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kNameColumnWidth = 300;
constexpr int kViewStretch = 8;
constexpr int kTaskPanelStretch = 2;
constexpr int kTaskPanelStartHeight = 200;
constexpr int kHotFilesPagerGap = 50;

const char kHeaderStyle[] =
    "QHeaderView::section{background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white ,stop:1 #f0f1f4);"
    "color: black;padding-left: 4px;height:20px;border: 1px solid rgb(193,193,193);}"
    "QHeaderView::section:checked{background-color: red;}QHeaderView::down-arrow {image: url(down_arrow.png);}"
    "QHeaderView::up-arrow {image: url(up_arrow.png);}";
const char kRowViewStyle[] =
    "QTreeView{ background-color:white}QTreeView::item{height:38px}"
    "QTreeView::item:hover{border-image:url(:/RezmoDesk/image/mainWindow/TreeListItemHover.png);border:1px}"
    "QTreeView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/TreeListItemPress.png);border:1px}";
const char kIconViewStyle[] =
    "QListView{ background-color:white}QListView::item{height:55px;width:65px}QListView{border-right-width:10px}"
    "QListView{border-right-color::rgb(0,0,0)}"
    "QListView::item:hover{border-image:url(:/RezmoDesk/image/mainWindow/MouseOverItem.png)}"
    "QListView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/ListViewItemSel.png);border:1px}";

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
    rowView->header()->setStyleSheet(kHeaderStyle);

    LoadFileTypeIconName();
    viewType = synFileViewType = ViewShow_Rows;

    pathBar = new QToolBarWidgetTop(this);
    pathBar->setStyleSheet("QWidget{border-image:url(:/RezmoDesk/image/mainWindow/StatusArea.png);border:1px solid};");
    pathBar->setAutoFillBackground(true);
    pathBar->setWindowFlags(pathBar->windowFlags() | Qt::FramelessWindowHint);
    pathBar->setAttribute(Qt::WA_TranslucentBackground);
    toolBar = new QRZToolBarWidget(this);
    toolBar->setStyleSheet(
        "QWidget#QRZToolBarWidget{border:1px;border-image:url(:/RezmoDesk/image/mainWindow/ToolBar.png)};");
    toolBar->setWindowFlags(toolBar->windowFlags() | Qt::FramelessWindowHint);

    iconModel = new QStandardItemModel(this);
    rowModel = new QStandardItemModel(0, 6, this);
    SetHotFileHeader();
    iconView->setModel(iconModel);
    rowView->SetModel(rowModel);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(rowView), static_cast<QAbstractItemView*>(iconView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(false);
    }
    iconView->setViewMode(QListView::IconMode);
    iconView->setIconSize(QSize(32, 32));
    iconView->setGridSize(QSize(80, 80));
    rowView->setIconSize(QSize(25, 25));

    layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    iconView->SetFileViewPtr(this);

    splitter->setOrientation(Qt::Vertical);
    splitter->insertWidget(0, rowView);
    rowView->hide();
    splitter->setHandleWidth(1);
    splitter->setStretchFactor(0, kViewStretch);
    splitter->setStyleSheet("QSplitter{background-color :white;}");

    rowView->setStyleSheet(kRowViewStyle);
    ApplySharedScrollBarStyle(rowView);
    rowView->setWindowFlags(rowView->windowFlags() | Qt::FramelessWindowHint);
    rowView->setAttribute(Qt::WA_TranslucentBackground);
    iconView->setStyleSheet(kIconViewStyle);

    layout->addWidget(pathBar, 0, 0);
    layout->addWidget(toolBar, 1, 0);
    layout->addWidget(splitter, 2, 0);
    layout->setRowStretch(0, 4);
    layout->setRowStretch(1, 7);
    layout->setRowStretch(2, 86);

    connect(toolBar, &QRZToolBarWidget::SignalPre, this, &RZFileView::PreDir);
    connect(toolBar, &QRZToolBarWidget::SignalBack, this, &RZFileView::BackDir);
    connect(toolBar, &QRZToolBarWidget::SignalShare, this, &RZFileView::ShareFile);
    connect(pathBar, &QToolBarWidgetTop::SigChangeViewType, this, &RZFileView::ChangeShowType);

    taskPanelHeight = 0;
}

RZFileView::~RZFileView() = default;

void RZFileView::SetMainWidget(RZMyMainWindow* window) { mainWindow = window; }

void RZFileView::LoadFileTypeIconName()
{
    iconReader.openXml(QCoreApplication::applicationDirPath() + QLatin1String(kIconMapFile));
    iconReader.readXmlIconInfo();
}

bool RZFileView::ShowsOwnFiles() const { return viewType == ViewShow_Rows || viewType == ViewShow_Icons; }

void RZFileView::RefreshSpace()
{
    if (mainWindow)
        mainWindow->SetUseSpaceInfo();
}

// ---- headers ----

void RZFileView::ResetHeader(const QStringList& titles)
{
    rowModel->removeColumns(0, rowModel->columnCount());
    rowModel->insertColumns(0, titles.size());
    for (int column = 0; column < titles.size(); ++column)
        rowModel->setHeaderData(column, Qt::Horizontal, titles.at(column), Qt::EditRole);
}

void RZFileView::SetListFileHeader()
{
    ResetHeader({"文件名", "大小", "格式", "时间"});
    rowView->setColumnWidth(0, kNameColumnWidth);
}

void RZFileView::SetRacycleFileHeader()
{
    ResetHeader({"文件名", "大小", "格式", "时间"});
    rowView->setColumnWidth(0, kNameColumnWidth);
}

void RZFileView::SetHotFileHeader()
{
    ResetHeader({"文件名", "大小", "下载量", "时间", "保存"});
    const int widths[] = {300, 80, 80, 170, 70};
    for (int column = 0; column < 5; ++column)
        rowView->setColumnWidth(column, widths[column]);
}

void RZFileView::RemoveAllRows() { rowModel->removeRows(0, rowModel->rowCount()); }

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
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    if (id == QString::fromUtf8(kHotFilesKey)) {
        viewType = ViewShow_HotFiles;
        model->GetHotFileCateListFromServer();
        toolBar->LoadHotFileTools();
        rowView->resize(rowView->width(), rowView->height() - kHotFilesPagerGap);
        PlaceView(rowView);
        RemoveAllRows();
        SetHotFileHeader();
        pathBar->HideIcons();
        pathBar->SetDirPath("    热门文件");
        QWaitMessageWidget::InitInstance()->close();
        return;
    }
    if (id == QString::fromUtf8(kRecycleKey)) {
        viewType = ViewShow_Recycle;
        iconView->hide();
        pathBar->SetDirPath("    回收站");
        toolBar->LoadRacyckeFileTools();
        pathBar->HideIcons();
        PlaceView(rowView);
        RemoveAllRows();
        SetRacycleFileHeader();
        QWaitMessageWidget::InitInstance()->close();
        return;
    }

    toolBar->LoadFileSynTools();
    pathBar->ShowIcons();
    model->CleadDirIDStack();
    model->InsertDirIDtoStack(kRootId, kRootId);
    if (id == QLatin1String(kRootId)) {
        model->InsertDirIDtoStack(kRootId, kRootId);
    } else {
        FileInfo record;
        model->GetFileInfo(id, record);
        model->InsertDirIDtoStack(id, record.pid);
    }

    if (synFileViewType == ViewShow_Icons) {
        viewType = ViewShow_Icons;
        PlaceView(iconView);
        SetListFileHeader();
        LoadFiles(id);
    } else {
        viewType = ViewShow_Rows;
        PlaceView(rowView);
        rowView->setAlternatingRowColors(false);
        LoadSynFileList(id);
    }
    toolBar->LoadFileSynTools();
    pathBar->ShowIcons();
    model->SetCurrentDirID(id);
}

void RZFileView::ChangeShowType(int type)
{
    if ((type == ViewShow_Icons || type == ViewShow_Rows) && viewType != type)
        ShowOwnFiles(static_cast<ViewShowType>(type));
}

// ---- listing ----

QString RZFileView::GetFileType(QString& name) { return RZFileTexts::TypeText(name); }

QString RZFileView::GetFileToolTips(FileInfo& info) { return RZFileTexts::ToolTip(info); }

QString RZFileView::GetFileIconName(QString& name) { return iconReader.GetIconResource(name); }

QStandardItem* RZFileView::BuildNameItem(const FileInfo& info, const QString& shownName)
{
    QString name = info.name;
    auto* item = new QStandardItem(QIcon(info.isDir ? QString(kFolderIcon) : GetFileIconName(name)), shownName);
    item->setData(info.id, kIdRole);
    FileInfo described = info;
    described.name = shownName;
    item->setData(MyTipsString(GetFileToolTips(described)), Qt::ToolTipRole);
    item->setDragEnabled(true);
    return item;
}

QList<QStandardItem*> RZFileView::BuildRow(const FileInfo& info, const QString& shownName)
{
    QString name = info.name;
    const QString size = info.isDir ? info.length : RZFileTexts::SizeText(info.length);
    const QString type = info.isDir ? QString::fromUtf8(kFolderType) : GetFileType(name);
    QList<QStandardItem*> row{BuildNameItem(info, shownName), new QStandardItem(size), new QStandardItem(type),
                              new QStandardItem(RZFileTexts::TimeText(info.ltime))};
    for (int column = kSizeColumn; column <= kTimeColumn; ++column)
        row[column]->setEditable(false);
    return row;
}

void RZFileView::SetRowTexts(int row, const FileInfo& info, const QString& shownName)
{
    const QList<QStandardItem*> texts = BuildRow(info, shownName);
    for (int column = kSizeColumn; column <= kTimeColumn; ++column)
        rowModel->setData(rowModel->index(row, column), texts[column]->text(), Qt::EditRole);
    qDeleteAll(texts);
}

void RZFileView::ShowFolderPath(const QString& id)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    FileInfo record;
    QString path = QString::fromUtf8(kRootPathText);
    if (model->GetFileInfo(id, record))
        path += model->GetFileServerPath(record);
    pathBar->SetDirPath(path);
}

void RZFileView::ListFolder(const QString& id, bool asRows)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->SetCurrentDirID(id);
    ShowFolderPath(id);
    if (asRows) {
        rowModel->clear();
        SetListFileHeader();
    } else {
        iconModel->clear();
        iconView->ClearSelection();
    }

    std::vector<QString> children;
    model->GetDirFiles(id, children);
    // Newest entries are appended by the service and shown first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        FileInfo record;
        if (!model->GetFileInfo(*it, record))
            continue;
        if (asRows)
            rowModel->appendRow(BuildRow(record, record.name));
        else
            iconModel->appendRow(BuildNameItem(record, record.name));
    }
}

void RZFileView::LoadSynFileList(QString id) { ListFolder(id, true); }

bool RZFileView::LoadFiles(QString id)
{
    ListFolder(id, false);
    return true;
}

// ---- navigation ----

void RZFileView::PreDir()
{
    if (!ShowsOwnFiles())
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    const QString current = model->GetCurrentDirID();
    FileInfo record;
    QString target;
    if (model->GetFileInfo(current, record)) {
        FileInfo parent;
        if (record.pid == QLatin1String(kRootId))
            target = kRootId;
        else if (model->GetFileInfo(record.pid, parent))
            target = parent.id;
    } else if (viewType == ViewShow_Rows && current == QLatin1String(kRootId)) {
        target = kRootId;
    }
    if (target.isEmpty())
        return;
    ListFolder(target, viewType == ViewShow_Rows);
    model->SetCurrentDirID(target);
}

void RZFileView::BackDir()
{
    if (!ShowsOwnFiles())
        return;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    QString current = model->GetCurrentDirID();
    const QString next = model->GetNextDirFromStack(current);
    if (next.isEmpty())
        return;
    ListFolder(next, viewType == ViewShow_Rows);
    model->SetCurrentDirID(next);
}

void RZFileView::FreshShow()
{
    if (ShowsOwnFiles())
        ListFolder(CRZDataMgr::InitInstance()->GetCurrentDirID(), viewType == ViewShow_Rows);
}

void RZFileView::FreshDir(QString id)
{
    QMutexLocker lock(&paneMutex);
    RefreshSpace();
    if (id == CRZDataMgr::InitInstance()->GetCurrentDirID())
        ListFolder(id, viewType != ViewShow_Icons);
}

// ---- single entries ----

void RZFileView::AddFileItem(FileInfo info)
{
    // Only the own files of the current folder show the entry; other lists stay as they are.
    if (!ShowsOwnFiles() || info.pid != CRZDataMgr::InitInstance()->GetCurrentDirID())
        return;
    const QString shownName = QFileInfo(info.name).fileName();
    if (synFileViewType == ViewShow_Rows) {
        if (QStandardItem* found = rowView->FindItemByName(shownName)) {
            QStandardItem* fresh = BuildNameItem(info, shownName);
            found->setData(fresh->data(Qt::ToolTipRole), Qt::ToolTipRole);
            found->setDragEnabled(true);
            found->setData(info.id, kIdRole);
            delete fresh;
            SetRowTexts(found->row(), info, shownName);
        } else {
            rowModel->appendRow(BuildRow(info, shownName));
        }
    } else {
        if (QStandardItem* found = iconView->FindItemByName(shownName)) {
            QStandardItem* fresh = BuildNameItem(info, shownName);
            found->setData(fresh->data(Qt::ToolTipRole), Qt::ToolTipRole);
            found->setDragEnabled(true);
            found->setData(info.id, kIdRole);
            delete fresh;
        } else {
            iconModel->appendRow(BuildNameItem(info, shownName));
        }
    }
}

void RZFileView::DeleteFileItem(FileInfo info)
{
    if (ShowsOwnFiles() && info.pid == CRZDataMgr::InitInstance()->GetCurrentDirID()) {
        if (synFileViewType == ViewShow_Rows)
            rowView->DelFile(info.id);
        else
            iconView->DeleteItem(info.id);
    }
    RefreshSpace();
}

void RZFileView::FolderAdd(QString id, QString pid) { emit SigFolderAdd(id, pid); }
void RZFileView::FolderReName(QString id, QString name) { emit SigFolderReName(id, name); }
void RZFileView::FolderDel(std::vector<QString> ids) { emit SigFolderDel(ids); }

// ---- selection and tool bar ----

void RZFileView::GetSelFileIDs(std::vector<QString>& ids)
{
    std::set<QString> selected;
    if (viewType == ViewShow_Icons)
        iconView->GetSelIndexs(selected);
    else
        rowView->GetSelIndexs(selected);
    ids.insert(ids.end(), selected.begin(), selected.end());
}

void RZFileView::SelectAllItems()
{
    if (synFileViewType == ViewShow_Rows)
        rowView->selectAll();
    else
        iconView->selectAll();
}

void RZFileView::SetSelFileInfo(const QString& text)
{
    selText = text;
    if (mainWindow)
        mainWindow->SetSelFileInfo(text);
}

void RZFileView::ChangeToolBarStatus()
{
    std::set<QString> selected;
    switch (viewType) {
    case ViewShow_HotFiles:
        return;
    case ViewShow_Rows:
    case ViewShow_Icons: {
        if (viewType == ViewShow_Rows)
            rowView->GetSelIndexs(selected);
        else
            iconView->GetSelIndexs(selected);
        const bool any = !selected.empty();
        for (const char* key : {"下载", "删除", "移动"})
            toolBar->SetToolBtStatus(QString::fromUtf8(key), any);
        bool share = false;
        if (selected.size() == 1) {
            FileInfo record;
            // An id without a record counts as a file, as it always has.
            CRZDataMgr::InitInstance()->GetFileInfo(*selected.begin(), record);
            share = !record.isDir;
        }
        toolBar->SetToolBtStatus("分享", share);
        return;
    }
    case ViewShow_Recycle:
        rowView->GetSelIndexs(selected);
        toolBar->SetToolBtStatus("还原", !selected.empty());
        toolBar->SetToolBtStatus("清空回收站", !rowView->IsEmpty());
        return;
    }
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
    if (!taskPanel || splitter->count() < 2)
        return;
    taskPanelHeight = splitter->widget(1)->height();
    taskPanel->resize(taskPanel->width(), taskPanelHeight);
}

void RZFileView::showEvent(QShowEvent* event)
{
    ShowTaskContrlWidgetTabs();
    if (taskPanel)
        taskPanel->resize(taskPanelHeight == 0 ? QSize(0, 0) : taskPanel->size());
    QWidget::showEvent(event);
}
