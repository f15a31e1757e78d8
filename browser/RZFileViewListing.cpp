// The pane's rows and icons: one entry per record of the folder shown, with its icon, size,
// type, time and tool tip, and the single entries that uploads and deletes add or take away.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QToolBarWidgetTop.h"
#include "RZBrowserKeys.h"
#include "RZFileItem.h"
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
    if (HasHeader(titles))
        return;  // a refill keeps the columns it has
    rowModel->removeColumns(0, rowModel->columnCount());
    rowModel->insertColumns(0, titles.size());
    for (int column = 0; column < titles.size(); ++column)
        rowModel->setHeaderData(column, Qt::Horizontal, titles.at(column), Qt::EditRole);
}

bool RZFileView::HasHeader(const QStringList& titles) const
{
    if (rowModel->columnCount() != titles.size())
        return false;
    for (int column = 0; column < titles.size(); ++column)
        if (rowModel->headerData(column, Qt::Horizontal, Qt::EditRole).toString() != titles.at(column))
            return false;
    return true;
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

namespace {

// The column texts of a row, each computed once.
struct RowTexts {
    QString size, type, time;
};

RowTexts TextsOf(const FileInfo& info)
{
    return {info.isDir ? info.length : RZFileTexts::SizeText(info.length),
            info.isDir ? QString::fromUtf8(kFolderType)
                       : RZFileTexts::DisplayName(RZFileTexts::TypeText(info.name)),
            RZFileTexts::TimeText(info.ltime)};
}

QString EntryTip(const FileInfo& info, const QString& shownName, const QString& timeText)
{
    if (shownName == info.name)
        return MyTipsString(RZFileTexts::ToolTip(info, timeText));
    FileInfo described = info;
    described.name = shownName;
    return MyTipsString(RZFileTexts::ToolTip(described, timeText));
}

// Each folder name of a "\\a\\b" path as the views show it.
QString ShownPath(const QString& path)
{
    QStringList names = path.split(QLatin1Char('\\'));
    for (QString& name : names)
        name = RZFileTexts::DisplayName(name);
    return names.join(QLatin1Char('\\'));
}

}  // namespace

QStandardItem* RZFileView::BuildNameItem(const FileInfo& info, const QString& shownName, const QString& timeText)
{
    static const QString folderIcon = QString::fromLatin1(kFolderIcon);
    auto* item = new RZFileItem(info.isDir ? icons.Icon(folderIcon) : FileIcon(info.name), info, shownName, timeText);
    return item;  // a new item is draggable already
}

QList<QStandardItem*> RZFileView::BuildRow(const FileInfo& info, const QString& shownName)
{
    const RowTexts texts = TextsOf(info);
    return {BuildNameItem(info, shownName, texts.time), RZTreeView::FixedItem(texts.size),
            RZTreeView::FixedItem(texts.type), RZTreeView::FixedItem(texts.time)};
}

void RZFileView::UpdateEntry(QStandardItem* found, const FileInfo& info, const QString& shownName)
{
    const RowTexts texts = TextsOf(info);
    found->setData(EntryTip(info, shownName, texts.time), Qt::ToolTipRole);
    found->setDragEnabled(true);
    found->setData(info.id, RZTreeView::kIdRole);
    if (found->model() != rowModel)
        return;
    const int row = found->row();
    rowModel->setData(rowModel->index(row, kSizeColumn), texts.size, Qt::EditRole);
    rowModel->setData(rowModel->index(row, kTypeColumn), texts.type, Qt::EditRole);
    rowModel->setData(rowModel->index(row, kTimeColumn), texts.time, Qt::EditRole);
}

void RZFileView::ShowFolderPath(const QString& id)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    FileInfo record;
    QString path = QString::fromUtf8(RZKeys::PathIndent) + QString::fromUtf8(RZKeys::RootName);
    if (model->GetFileInfo(id, record))
        path += ShownPath(model->GetFileServerPath(record));
    pathBar->SetDirPath(path);
}

void RZFileView::ListFolder(const QString& id, bool asRows)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    ShowFolderPath(id);
    if (asRows) {
        RemoveAllRows();
        SetListFileHeader();
    } else {
        iconModel->clear();
        iconView->ClearSelection();
    }

    std::vector<FileInfo> children;
    model->GetDirRecords(id, children);
    // Newest entries are appended by the service and shown first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const FileInfo& record = *it;
        if (asRows)
            rowModel->appendRow(BuildRow(record, RZFileTexts::DisplayName(record.name)));
        else
            iconModel->appendRow(BuildNameItem(record, RZFileTexts::DisplayName(record.name), QString()));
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
    const QString shownName = RZFileTexts::DisplayName(QFileInfo(info.name).fileName());
    if (synFileViewType == ViewShow_Rows) {
        if (QStandardItem* found = rowView->FindItemByName(shownName))
            UpdateEntry(found, info, shownName);
        else
            rowModel->appendRow(BuildRow(info, shownName));
    } else {
        if (QStandardItem* found = iconView->FindItemByName(shownName))
            UpdateEntry(found, info, shownName);
        else
            iconModel->appendRow(BuildNameItem(info, shownName, QString()));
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
