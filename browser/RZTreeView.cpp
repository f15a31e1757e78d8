#include "RZTreeView.h"

#include "CRZDataMgr.h"
#include "QWaitMessageWidget.h"
#include "RZBrowserKeys.h"
#include "RZFileActions.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileItemOps.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZHelpers.h"
#include "RZHotFileCtrlLabel.h"
#include "RZHotFileOps.h"
#include "RZHotFilePageWidget.h"
#include "RZLocalDrop.h"
#include "RZMyMainWindow.h"
#include "RZResultCodes.h"

#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QStandardItemModel>

namespace {

constexpr int kTypeColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kSaveLinkColumn = 4;
constexpr int kPagerHeight = 20;
constexpr int kScrollBarStrip = 15;
constexpr int kEditorExtraHeight = 5;
const char kMenuIcons[] = ":/RezmoDesk/image/mainWindow/";

QString NowText() { return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }

}  // namespace

RZTreeView::RZTreeView(QWidget* parent) : QTreeView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    QFont font("宋体", 13);
    font.setWeight(QFont::Normal);
    setFont(font);
    // Every row has the same height; this keeps long listings linear.
    setUniformRowHeights(true);
}

RZTreeView::~RZTreeView() { delete menu; }

void RZTreeView::SetModel(QAbstractItemModel* model) { setModel(model); }

QStandardItemModel* RZTreeView::ItemModel() const { return qobject_cast<QStandardItemModel*>(model()); }

bool RZTreeView::IsEmpty() const { return !model() || model()->rowCount() == 0; }

QStandardItem* RZTreeView::FindItemByName(const QString& name) const
{
    QStandardItemModel* items = ItemModel();
    if (!items)
        return nullptr;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        QStandardItem* cell = items->item(row, 0);
        if (cell && cell->text() == name)
            return cell;
    }
    return nullptr;
}

void RZTreeView::GetSelIndexs(std::set<QString>& ids) const
{
    if (!selectionModel())
        return;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (index.column() == 0 && !index.parent().isValid())
            ids.insert(index.data(kIdRole).toString());
    }
}

int RZTreeView::DelFile(const QString& id)
{
    QStandardItemModel* items = ItemModel();
    if (!items)
        return 0;
    int removed = 0;
    for (int row = items->rowCount() - 1; row >= 0; --row) {
        QStandardItem* cell = items->item(row, 0);
        if (cell && cell->data(kIdRole).toString() == id) {
            items->removeRow(row);
            ++removed;
        }
    }
    return removed > 0 ? 1 : 0;
}

QStandardItem* RZTreeView::CurItem() const
{
    QStandardItemModel* items = ItemModel();
    return items && curIndex.isValid() ? items->itemFromIndex(curIndex) : nullptr;
}

void RZTreeView::CommitOpenEditor(const QPoint& pressPos)
{
    if (!editor)
        return;
    const QModelIndex under = indexAt(pressPos);
    const QModelIndex cell = under.isValid() ? under.siblingAtColumn(0) : QModelIndex();
    if (cell.isValid() && indexWidget(cell))
        return;  // a press on the row being edited
    QWidget* open = editor;
    commitData(open);
    closeEditor(open, QAbstractItemDelegate::SubmitModelCache);
}

void RZTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    clearFocus();
    const QPoint pos = event->position().toPoint();
    CommitOpenEditor(pos);
    if (event->button() == Qt::LeftButton && !indexAt(pos).isValid()) {
        if (fileView)
            fileView->SetSelFileInfo(QString());
    } else if (event->button() == Qt::RightButton) {
        ShowMenu(pos);
    }
}

QMenu* RZTreeView::BuildMenu(const QPoint& pos)
{
    delete menu;
    menu = new QMenu;
    menuIndex = indexAt(pos);
    if (menuIndex.isValid()) {
        curIndex = QModelIndex(menuIndex).siblingAtColumn(0);
        oldName = curIndex.data(Qt::DisplayRole).toString();
    }
    if (!fileView)
        return menu;

    std::set<QString> ids;
    GetSelIndexs(ids);
    const ViewShowType mode = fileView->GetViewType();
    const RZFileActions::Selection selection = RZFileActions::Describe(ids, IsEmpty());
    using RZFileActions::Action;
    auto add = [&](const char* text, const char* icon, Action kind, void (RZTreeView::*slot)()) {
        QAction* action = menu->addAction(QIcon(QLatin1String(kMenuIcons) + QLatin1String(icon)), QString::fromUtf8(text));
        action->setEnabled(RZFileActions::IsEnabled(mode, kind, selection));
        if (slot)
            connect(action, &QAction::triggered, this, slot);
    };

    switch (mode) {
    case ViewShow_HotFiles:
        add("   下载        ", "download.png", Action::Download, &RZTreeView::SLot_MenuDown);
        add("   保存到Rezmo        ", "savetoRz.png", Action::SaveToDisk, &RZTreeView::SLot_SaveFileToDisk);
        break;
    case ViewShow_Rows:
        add("   新建文件夹         ", "folder_add.png", Action::NewFolder, &RZTreeView::Slot_MenuFolderAdd);
        add("   上传         ", "upload.png", Action::Upload, &RZTreeView::SLot_MenuUpLoad);
        add("   下载        ", "download.png", Action::Download, &RZTreeView::SLot_MenuDown);
        add("   删除         ", "deletefile.gif", Action::Delete, &RZTreeView::Slot_MenuDel);
        add("   改名        ", "rename.png", Action::Rename, &RZTreeView::Slot_MenuReName);
        add("   移动        ", "move.gif", Action::Move, &RZTreeView::Slot_MenuMove);
        add("   分享        ", "share.png", Action::Share, &RZTreeView::Slot_MenuShare);
        break;
    case ViewShow_Recycle:
        add("   彻底删除        ", "deletefile.gif", Action::Purge, &RZTreeView::Slot_MenuDeleteRacycleFiles);
        add("   还原        ", "undo-ltr.png", Action::Restore, &RZTreeView::Slot_MenuReStoreRaclFiles);
        break;
    case ViewShow_Icons:
        break;
    }
    menu->setStyleSheet(RZKeys::MenuStyle);
    return menu;
}

void RZTreeView::ShowMenu(const QPoint& pos)
{
    QPointer<QMenu> shown = BuildMenu(pos);
    shown->exec(QCursor::pos());
}

void RZTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    clearSelection();
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid() || !fileView)
        return;
    const QString id = cell.data(kIdRole).toString();
    if (id.isEmpty())
        return;

    switch (fileView->GetViewType()) {
    case ViewShow_Rows: {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        FileInfo record;
        if (!model->GetFileInfo(id, record))
            return;
        if (record.isDir) {
            fileView->EnterFolder(id, FolderStep::Down);  // rebuilds the rows: cell is gone after this
        } else {
            setCurrentIndex(cell);
            fileView->DownLoadFiles(true);
        }
        break;
    }
    case ViewShow_HotFiles:
        setCurrentIndex(cell);
        fileView->DownLoadFiles(true);
        break;
    default:
        break;
    }
}

QString RZTreeView::SelectionText(const std::set<QString>& ids) const
{
    if (ids.size() >= 2)
        return QString("您共选择了%1个文件").arg(ids.size());
    if (fileView->GetViewType() != ViewShow_Rows)
        return QString();
    FileInfo record;
    if (!CRZDataMgr::InitInstance()->GetFileInfo(*ids.begin(), record))
        return QString();
    if (record.isDir)
        return QString("文件夹名:%1 ").arg(RZFileTexts::DisplayName(record.name));
    return QString("文件名:%1 文件大小:%2 ")
        .arg(RZFileTexts::DisplayName(record.name), RZFileTexts::SizeText(record.length));
}

void RZTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (fileView) {
        std::set<QString> ids;
        GetSelIndexs(ids);
        if (!ids.empty())
            fileView->SetSelFileInfo(SelectionText(ids));
        fileView->ChangeToolBarStatus();
    }
    QTreeView::selectionChanged(selected, deselected);
}

bool RZTreeView::viewportEvent(QEvent* event)
{
    return ShowPlainItemToolTip(this, event) || QTreeView::viewportEvent(event);
}

void RZTreeView::Slot_MenuShare()
{
    if (fileView)
        fileView->ShareFile();
}

void RZTreeView::Slot_MenuReName()
{
    clearFocus();
    if (!menuIndex.isValid())
        return;
    const QModelIndex cell = QModelIndex(menuIndex).siblingAtColumn(0);
    edit(cell);
    editor = indexWidget(cell);
    if (editor)
        editor->resize(editor->width(), editor->height() + kEditorExtraHeight);
    clearFocus();
}

void RZTreeView::ShowNotice(const QString& text)
{
    setEnabled(false);
    RZFileContolMessageDlg dialog(text, MessageIcon_Notice, nullptr);
    dialog.exec();
    setEnabled(true);
}

void RZTreeView::CommitRename()
{
    QStandardItem* item = CurItem();
    if (!item)
        return;
    const QString cut = RZFileItemOps::CutName(item->text());
    const QString id = item->data(kIdRole).toString();
    if (cut == oldName) {
        item->setText(oldName);
        return;
    }

    FileInfo record;
    CRZDataMgr::InitInstance()->GetFileInfo(id, record);
    const QString name = RZFileItemOps::CleanName(cut);
    if (RZFileItemOps::Rename(id, name, record.isDir) != 0) {
        item->setText(oldName);
        ShowNotice("相同文件名或者名称不合法");
        return;
    }

    const int row = item->row();
    QStandardItemModel* items = ItemModel();
    QString tip = item->data(Qt::ToolTipRole).toString();
    const QString shownName = RZFileTexts::DisplayName(name);
    tip.replace(oldName, shownName, Qt::CaseSensitive);
    item->setText(shownName);
    if (record.isDir) {
        if (fileView)
            fileView->FolderReName(id, name);
    } else {
        const QString newType = RZFileTexts::DisplayName(RZFileTexts::TypeText(name));
        const QString oldType = items->data(items->index(row, kTypeColumn)).toString();
        items->setData(items->index(row, kTypeColumn), newType, Qt::EditRole);
        tip.replace("类型: " + oldType, "类型: " + newType, Qt::CaseSensitive);
        QString iconName = name;
        item->setIcon(QIcon(fileView ? fileView->GetFileIconName(iconName) : QString()));
    }
    item->setData(MyTipsString(tip), Qt::ToolTipRole);
    items->setData(items->index(row, kTimeColumn), NowText(), Qt::EditRole);
}

void RZTreeView::closeEditor(QWidget* closing, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor closes once: a later focus-out of the same editor is not a second rename.
    if (!editor || closing != editor)
        return;
    editor = nullptr;
    // The notice runs a nested loop in which the rows can be rebuilt and the editor deleted.
    QPointer<QWidget> guard(closing);
    CommitRename();
    if (guard)
        QTreeView::closeEditor(closing, hint);
}

void RZTreeView::Slot_MenuFolderAdd()
{
    if (!fileView)
        return;
    QSet<QString> shown;
    if (QStandardItemModel* items = ItemModel()) {
        for (int row = 0; row < items->rowCount(); ++row)
            shown.insert(items->index(row, 0).data().toString());
    }
    const QString name = RZFileItemOps::FreeFolderName([&shown](const QString& n) { return shown.contains(n); });
    FileInfo record;
    if (RZFileItemOps::CreateFolder(name, record) != 0)
        return;
    fileView->FolderAdd(record.id, record.pid);
    fileView->AddFileItem(record);
}

void RZTreeView::Slot_MenuDel()
{
    if (!fileView)
        return;
    std::vector<QString> ids;
    fileView->GetSelFileIDs(ids);

    QWaitMessageWidget* overlay = QWaitMessageWidget::InitInstance();
    RZFileContolMessageDlg question("是否删除选中文件到回收站?", MessageIcon_Ask, nullptr);
    if (question.exec() != 1) {
        overlay->close();
        return;
    }

    QWidget* parent = fileView->GetMainWidget() ? static_cast<QWidget*>(fileView->GetMainWidget()) : window();
    QWaitMessageWidget::ShowOver(parent, "     正在删除...");

    const RZFileItemOps::DeleteResult result = RZFileItemOps::DeleteItems(ids);
    // The tree drops only what the service really moved to the recycle bin.
    fileView->FolderDel(result.deletedIds);
    fileView->FreshDir(result.lastParent);
    overlay->close();
}

int RZTreeView::SaveHotFiles(QModelIndex index)
{
    RZMyMainWindow* mainWindow = fileView ? fileView->GetMainWidget() : nullptr;
    QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(mainWindow, "     正在保存...");
    if (!model() || !index.isValid()) {
        overlay->close();
        return rzresult::kNoAnswer;
    }
    // The link sits in the last column; the id lives in the row's name cell.
    const QString id = index.siblingAtColumn(0).data(kIdRole).toString();
    const int r = RZHotFileOps::SaveHotFile(id);
    if (RZHotFileOps::IsSaved(r) && mainWindow)
        mainWindow->SetUseSpaceInfo();
    overlay->close();
    return r;
}

void RZTreeView::SetHotFileSaveStatus(std::map<QString, QString> status)
{
    QAbstractItemModel* rows = model();
    if (!rows)
        return;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const auto found = status.find(rows->index(row, 0).data(kIdRole).toString());
        if (found == status.end())
            continue;
        const QModelIndex linkCell = rows->index(row, kSaveLinkColumn);
        if (auto* link = qobject_cast<RZHotFileCtrlLabel*>(indexWidget(linkCell)))
            link->SetCtrlText(found->second);
    }
}

void RZTreeView::Slot_MenuMove()
{
    if (fileView)
        fileView->MoveServerFiles();
}

void RZTreeView::Slot_MenuDeleteRacycleFiles()
{
    if (fileView)
        fileView->DeleteRacycleFiles();
}

void RZTreeView::Slot_MenuReStoreRaclFiles()
{
    if (fileView)
        fileView->RestoreRacycleFiles();
}

void RZTreeView::SLot_SaveFileToDisk()
{
    if (!fileView)
        return;
    QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(fileView->GetMainWidget(), "     请稍等...");
    fileView->SaveHotFiles();
    overlay->close();
}

void RZTreeView::PlaceHotFilePager()
{
    QWidget* reference = fileView && fileView->GetMainWidget() ? static_cast<QWidget*>(fileView->GetMainWidget()) : window();
    const QPoint origin = reference->mapToGlobal(QPoint(0, 0));
    const int x = mapToGlobal(QPoint(0, 0)).x() - origin.x();
    const int y = mapToGlobal(QPoint(width() - 1, height() - 1)).y() - origin.y() - kPagerHeight;
    RZHotFilePageWidget* pager = RZHotFilePageWidget::InitInstance();
    pager->move(x, y);
    pager->ResizeWidget(QSize(width() - kScrollBarStrip, kPagerHeight));
}

void RZTreeView::resizeEvent(QResizeEvent* event)
{
    PlaceHotFilePager();
    QTreeView::resizeEvent(event);
}

void RZTreeView::SLot_MenuDown()
{
    if (fileView)
        fileView->DownLoadFiles();
}

void RZTreeView::SLot_MenuUpLoad()
{
    if (fileView)
        fileView->UpLoadFiles();
}

// ---- local files dropped on the rows ----

bool RZTreeView::TakesDrops() const { return fileView && fileView->GetViewType() == ViewShow_Rows; }

void RZTreeView::dragEnterEvent(QDragEnterEvent* event) { RZLocalDrop::DragEnter(event, TakesDrops()); }

void RZTreeView::dragMoveEvent(QDragMoveEvent* event) { RZLocalDrop::DragMove(event, TakesDrops()); }

void RZTreeView::dragLeaveEvent(QDragLeaveEvent* event) { RZLocalDrop::DragLeave(event, TakesDrops()); }

void RZTreeView::dropEvent(QDropEvent* event)
{
    if (!TakesDrops()) {
        event->ignore();
        return;
    }
    RZLocalDrop::Drop(event, this, fileView,
                      [this](const QString& name) { return FindItemByName(RZFileTexts::DisplayName(name)) != nullptr; });
}
