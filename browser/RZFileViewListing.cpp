// The pane's rows and icons: one entry per record of the folder shown, with its icon, size,
// type, time and tool tip, and the single entries that uploads and deletes add or take away.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QToolBarWidgetTop.h"
#include "RZBrowserKeys.h"
#include "RZFileItem.h"
#include "RZFileItemModel.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZListView.h"
#include "RZTreeView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <algorithm>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kNameColumnWidth = 300;

}  // namespace

void RZFileView::LoadFileTypeIconName()
{
    const QString map = RZXmlReader::FindMap(QCoreApplication::applicationDirPath(), RZXmlReader::InstalledBinToData());
    if (!map.isEmpty())
        iconReader.openXml(map);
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

namespace {
// A time of the widest digits in the client's short form, for the room its column needs.
constexpr qint64 kWidestTimeSample = 977997480;  // 2000-12-28 20:58 in most zones
constexpr int kTimeColumnWidth = 170;
constexpr int kCellPadding = 12;

int TimeColumnWidth(const QWidget* view)
{
    const QString sample = RZFileTexts::TimeText(QString::number(kWidestTimeSample));
    return qMax(kTimeColumnWidth, view->fontMetrics().horizontalAdvance(sample) + kCellPadding);
}
}  // namespace

void RZFileView::SetHotFileHeader()
{
    ResetHeader({"文件名", "大小", "下载量", "时间", "保存"});
    // The time whole, also where a larger font than the one the widths were made for shows it.
    const int widths[] = {300, 80, 80, TimeColumnWidth(rowView), 70};
    for (int column = 0; column < 5; ++column)
        rowView->setColumnWidth(column, widths[column]);
}

void RZFileView::RemoveAllRows() { rowModel->removeRows(0, rowModel->rowCount()); }

QString RZFileView::GetFileType(QString& name) { return RZFileTexts::TypeText(name); }

QString RZFileView::GetFileToolTips(FileInfo& info) { return RZFileTexts::ToolTip(info); }

QString RZFileView::GetFileIconName(QString& name) { return RZIconCache::FileIconResource(name, iconReader); }

namespace {

// The column texts of a row, each computed once.
struct RowTexts {
    QString size, type, time;
};

RowTexts TextsOf(const FileInfo& info)
{
    return {info.isDir ? info.length : RZFileTexts::SizeText(info.length),
            info.isDir ? QString::fromUtf8(RZFileView::kFolderType)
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

QStandardItem* RZFileView::BuildNameItem(const FileInfo& info, RZFileOrder::Key key, const QString& timeText)
{
    static const QString folderIcon = QString::fromLatin1(kFolderIcon);
    const QString shownName = key.name;
    // A new item is draggable already.
    return new RZFileItem(info.isDir ? icons.Icon(folderIcon) : FileIcon(info.name), info, shownName, timeText,
                          std::move(key));
}

QList<QStandardItem*> RZFileView::BuildRow(const FileInfo& info, RZFileOrder::Key key)
{
    const RowTexts texts = TextsOf(info);
    return {BuildNameItem(info, std::move(key), texts.time), RZTreeView::FixedItem(texts.size),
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

void RZFileView::ShowFolderPathAgain()
{
    if (ShowsOwnFiles())
        ShowFolderPath(CRZDataMgr::InitInstance()->GetCurrentDirID());
}

void RZFileView::SortRowsByHeader(bool on)
{
    if (on) {
        // The indicator first: enabling sorts by whatever the header shows.
        rowView->header()->setSortIndicator(rowModel->SortColumn(), rowModel->SortOrder());
        if (!rowView->isSortingEnabled())
            rowView->setSortingEnabled(true);
    } else if (rowView->isSortingEnabled()) {
        rowView->setSortingEnabled(false);
    }
}

void RZFileView::ListFolder(const QString& id, bool asRows)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    ShowFolderPath(id);
    if (asRows) {
        RemoveAllRows();
        SetListFileHeader();
        SortRowsByHeader(true);
    } else {
        iconModel->clear();
        iconView->ClearSelection();
        // The icons have no header: they follow the order chosen in the rows.
        iconModel->SetOrder(rowModel->SortColumn(), rowModel->SortOrder());
    }

    std::vector<FileInfo> children;
    model->GetDirRecords(id, children);
    // The service names the children in any order; the list always shows them in its own.
    struct Entry {
        const FileInfo* record;
        RZFileOrder::Key key;
    };
    std::vector<Entry> entries;
    entries.reserve(children.size());
    for (const FileInfo& record : children)
        entries.push_back({&record, RZFileOrder::KeyOf(record, RZFileTexts::DisplayName(record.name))});
    const int column = rowModel->SortColumn();
    const Qt::SortOrder order = rowModel->SortOrder();
    // Sorted by position, so a long listing swaps numbers, not keys.
    std::vector<uint32_t> sorted(entries.size());
    for (uint32_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    std::sort(sorted.begin(), sorted.end(), [&entries, column, order](uint32_t a, uint32_t b) {
        return RZFileOrder::Before(entries[a].key, entries[b].key, column, order);
    });
    for (uint32_t index : sorted) {
        Entry& entry = entries[index];
        if (asRows)
            rowModel->appendRow(BuildRow(*entry.record, std::move(entry.key)));
        else
            iconModel->appendRow(BuildNameItem(*entry.record, std::move(entry.key), QString()));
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
    // A new entry takes its place in the order the list shows.
    if (synFileViewType == ViewShow_Rows) {
        if (QStandardItem* found = rowView->FindItemByName(shownName)) {
            UpdateEntry(found, info, shownName);
        } else {
            RZFileOrder::Key key = RZFileOrder::KeyOf(info, shownName);
            const int row = rowModel->RowFor(key);
            rowModel->insertRow(row, BuildRow(info, std::move(key)));
        }
    } else {
        if (QStandardItem* found = iconView->FindItemByName(shownName)) {
            UpdateEntry(found, info, shownName);
        } else {
            RZFileOrder::Key key = RZFileOrder::KeyOf(info, shownName);
            const int row = iconModel->RowFor(key);
            iconModel->insertRow(row, BuildNameItem(info, std::move(key), QString()));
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
