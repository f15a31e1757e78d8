// The pane's rows and icons: one entry per record of the folder shown, with its icon, size,
// type, time and tool tip, and the single entries that uploads and deletes add or take away.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QToolBarWidgetTop.h"
#include "RZBrowserKeys.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZListView.h"
#include "RZTreeView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardItemModel>

namespace {

const char kFolderIcon[] = ":/RezmoDesk/image/folder_yellow.png";
const char kFolderType[] = "文件夹";
const char kIconMapFile[] = "/iconXml/FileExt.xml";

constexpr int kIdRole = RZTreeView::kIdRole;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kNameColumnWidth = 300;

}  // namespace

void RZFileView::LoadFileTypeIconName()
{
    iconReader.openXml(QCoreApplication::applicationDirPath() + QLatin1String(kIconMapFile));
    iconReader.readXmlIconInfo();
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
    QString path = QString::fromUtf8(RZKeys::PathIndent) + QString::fromUtf8(RZKeys::RootName);
    if (model->GetFileInfo(id, record))
        path += model->GetFileServerPath(record);
    pathBar->SetDirPath(path);
}

void RZFileView::ListFolder(const QString& id, bool asRows)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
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
