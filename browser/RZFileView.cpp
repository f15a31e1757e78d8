#include "RZFileView.h"

#include <QGridLayout>
#include <QStandardItemModel>

RZFileView::RZFileView(QWidget* parent) : QWidget(parent)
{
    rowModel = new QStandardItemModel(0, 6, this);
    iconModel = new QStandardItemModel(this);
    layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

RZFileView::~RZFileView() = default;

void RZFileView::SetMainWidget(RZMyMainWindow* window) { mainWindow = window; }
void RZFileView::GetSelFileIDs(std::vector<QString>&) {}
void RZFileView::SelectAllItems() {}
void RZFileView::SetSelFileInfo(const QString&) {}
void RZFileView::ChangeToolBarStatus() {}
QString RZFileView::GetFileIconName(QString&) { return QString(); }
QString RZFileView::GetFileType(QString&) { return QString(); }
QString RZFileView::GetFileToolTips(FileInfo&) { return QString(); }
void RZFileView::SetHotFileHeader() {}
void RZFileView::SetListFileHeader() {}
void RZFileView::SetRacycleFileHeader() {}
void RZFileView::ShowTaskContrlWidgetTabs() {}
void RZFileView::FreshTaskTabWidget() {}
void RZFileView::SlotFolderClick(QString) {}
void RZFileView::ChangeShowType(int) {}
void RZFileView::PreDir() {}
void RZFileView::BackDir() {}
void RZFileView::FreshShow() {}
void RZFileView::FreshDir(QString) {}
void RZFileView::LoadSynFileList(QString) {}
bool RZFileView::LoadFiles(QString) { return true; }
void RZFileView::AddFileItem(FileInfo) {}
void RZFileView::DeleteFileItem(FileInfo) {}
void RZFileView::FolderAdd(QString id, QString pid) { emit SigFolderAdd(id, pid); }
void RZFileView::FolderReName(QString id, QString name) { emit SigFolderReName(id, name); }
void RZFileView::FolderDel(std::vector<QString> ids) { emit SigFolderDel(ids); }
void RZFileView::LoadFileTypeIconName() {}
void RZFileView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
void RZFileView::PlaceView(QWidget*) {}
void RZFileView::ListFolder(const QString&) {}
void RZFileView::ShowFolderPath(const QString&) {}
QList<QStandardItem*> RZFileView::BuildRow(const FileInfo&, const QString&, bool) { return {}; }
void RZFileView::RemoveAllRows() {}
