#pragma once
// The right-hand pane of the main window: path bar, tool bar and the active file view above
// the task panel. It shows the user's own files of one folder (rows or icons), the recycle bin
// or the hot files, as the folder tree asks.
#include "RZBrowserPane.h"
#include "RZRecords.h"
#include "RZFileOrder.h"
#include "RZIconCache.h"
#include "RZLook.h"
#include "RZTaskPanelPane.h"
#include "RZTaskRecords.h"
#include "RZTransferPane.h"
#include "RZXmlReader.h"

#include <QMutex>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class RZFileView;
}
class QGridLayout;
class QSplitter;
class QStandardItemModel;
class RZFileItemModel;
class QStandardItem;
class QRZToolBarWidget;
class QToolBarWidgetTop;
class RZFolderTree;
class RZHotFilesMode;
class RZListView;
class RZPaneActionHandler;
class RZPaneWindow;
class RZPaneKeys;
class RZRecycleBinMode;
class RZTaskViewWidget;
class RZUploadIntake;
struct RZUploadRoot;
class RZTreeView;
namespace RZDiskOps {
struct Outcome;
}

class RZFileView : public QWidget, public RZBrowserPane, public RZTransferPane, public RZTaskPanelPane {
    Q_OBJECT

public:
    // How a folder's row shows in the lists.
    static constexpr const char* kFolderIcon = RZLook::Items::FolderIcon;
    static constexpr char kFolderType[] = "文件夹";

    explicit RZFileView(QWidget* parent = nullptr);
    ~RZFileView() override;

    void SetMainWidget(RZPaneWindow* window);
    RZPaneWindow* GetMainWidget() const override { return mainWindow; }
    QWidget* PaneWidget() override { return this; }
    RZPaneActionHandler* ActionHandler() const override { return actionHandler; }
    RZTaskPanelWindow* TaskPanelWindow() const override;
    QObject* TransferPaneObject() override { return this; }

    ViewShowType GetViewType() const override { return viewType; }
    ViewShowType GetSynFileViewType() const { return synFileViewType; }

    void GetSelFileIDs(std::vector<QString>& ids) override;
    void SelectAllItems();
    void SetSelFileInfo(const QString& text) override;
    QString LastSelFileInfo() const { return selText; }
    // Tells the user in a tray message titled "Rezmo提示:", shown while the main window is
    // known; the text last told stays readable. An empty text tells nothing.
    void Notify(const QString& text) override;
    QString LastNotice() const { return lastNotice; }
    void ChangeToolBarStatus() override;
    // After a listing or a removal: the buttons and, with nothing left selected, the selection
    // text follow what is still selected.
    void FollowSelection();

    // The one way into a folder of the own files: records the step, makes it the current
    // folder and lists it in the view of the current mode.
    void EnterFolder(const QString& id, FolderStep step) override;
    // The path bar names the current folder again as the model now does (a folder on its way
    // was renamed); nothing while the recycle bin or the hot files are shown.
    void ShowFolderPathAgain() override;

    QString GetFileIconName(QString& name) override;
    // The icon of a file name's type, made once and shared.
    const QIcon& FileIcon(const QString& name) override;
    const QIcon& FolderIcon() override;
    QString FolderTypeText() const override;
    QString GetFileType(QString& name);
    QString GetFileToolTips(FileInfo& info);

    void SetHotFileHeader();
    void SetListFileHeader();
    void SetRacycleFileHeader();

    void ShowTaskContrlWidgetTabs() override;
    void FreshTaskTabWidget();
    RZTaskViewWidget* GetTaskPanel() const { return taskPanel; }
    // Turns the task panel to its "上传" or "下载" page.
    void ShowTaskTabs(const QString& text) override;

    // Queues picked or dropped local items as uploads into the current folder.
    void QueueUploads(const std::vector<RZUploadRoot>& roots, int origin) override;
    // The same into the folder dirId, wherever the pane stands.
    void QueueUploadsInto(const std::vector<RZUploadRoot>& roots, int origin, const QString& dirId);
    RZUploadIntake* GetUploadIntake() const { return uploadIntake; }
    // Drops what picked or dropped folders have not queued yet.
    void CancelPendingUploads() override;

    RZTreeView* GetRowView() const override { return rowView; }
    RZListView* GetIconView() const override { return iconView; }
    QRZToolBarWidget* GetToolBar() const { return toolBar; }
    QToolBarWidgetTop* GetPathBar() const { return pathBar; }
    RZPaneKeys* GetKeys() const { return keys; }

signals:
    void SigFolderAdd(QString id, QString pid);
    void SigFolderDel(std::vector<QString> ids);
    void SigFolderReName(QString id, QString name);
    void SigFreshAll();
    void SigFreshAllOnly();

public slots:
    void SlotFolderClick(QString id);
    void ChangeShowType(int type);
    void PreDir();
    void BackDir();
    void FreshShow();
    void FreshDir(QString id);
    void LoadSynFileList(QString id);
    bool LoadFiles(QString id);
    void AddFileItem(FileInfo info) override;
    void DeleteFileItem(FileInfo info) override;
    void FolderAdd(QString id, QString pid) override;
    void FolderReName(QString id, QString name) override;
    void FolderDel(std::vector<QString> ids);
    void LoadFileTypeIconName();
    void ShareFile();

    // Changes of the disk: to the recycle bin, into another folder, back from the bin, for good.
    void DeleteFiles();
    // The selected items to the recycle bin, after a question, with the busy overlay over
    // overlayParent (the toolbar's delete covers the main window, a view's menu the view).
    void DeleteFilesOver(QWidget* overlayParent);
    void MoveServerFiles();
    void MoveOneFile(ActionInfo moveAction);
    void RestoreRacycleFiles();
    void DeleteRacycleFiles();
    void ClearAllDiskRacyFiles();

    // Lists of the service and the whole disk.
    void StartFresh();
    void LoadRacycleFiles();
    void LoadHotFilesWithCate(QString qsCateID);
    void LoadHotFilesWithCateAndPageNum(QString qsCateID, int page) override;
    void LoadHotFiles();
    void SaveHotFiles();
    void UpLoadFiles();
    bool DueDir(const QString& qsDirPath, std::vector<QString>& qvDirNames);
    void DownLoadFiles();
    void DownLoadFiles(bool bOepn);
    void ParseDownDirs(const QString& qsDirID, const QString& qsRealParentPath);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceView(QWidget* view);
    void ListFolder(const QString& id, bool asRows);
    void ShowFolderPath(const QString& id);
    void ShowOwnFiles(ViewShowType type);
    // timeText: the entry's time text when it is a file (shown in its tool tip). The key
    // holds the name as shown.
    QStandardItem* BuildNameItem(const FileInfo& info, RZFileOrder::Key key, const QString& timeText);
    QList<QStandardItem*> BuildRow(const FileInfo& info, RZFileOrder::Key key);
    // The own-file rows sort by their header: on while the own files are shown.
    void SortRowsByHeader(bool on);
    // A listed entry of the same name takes the new record's id, tool tip and texts.
    void UpdateEntry(QStandardItem* found, const FileInfo& info, const QString& shownName);
    void ResetHeader(const QStringList& titles);
    bool HasHeader(const QStringList& titles) const;
    void RemoveAllRows();
    void RefreshSpace();
    bool ShowsOwnFiles() const;
    RZFolderTree* FolderTree() const;
    bool Confirm(const QString& question);
    // A move's outcome into the model, the views and the tree, with its notice.
    void ShowMoved(const RZDiskOps::Outcome& moved);
    QString DownloadTarget();
    // Adds the download of one selected id to the batch (a folder: everything below it).
    void CollectDownload(const QString& id, const QString& localDir, bool openWhenDone, std::vector<_ActionInfo>& batch);

    RZFileItemModel* iconModel = nullptr;
    RZFileItemModel* rowModel = nullptr;
    std::unique_ptr<Ui::RZFileView> ui;
    QGridLayout* layout = nullptr;
    QRZToolBarWidget* toolBar = nullptr;
    QSplitter* splitter = nullptr;
    QToolBarWidgetTop* pathBar = nullptr;
    RZXmlReader iconReader;
    RZIconCache icons;
    RZTreeView* rowView = nullptr;
    RZListView* iconView = nullptr;
    ViewShowType viewType = ViewShow_Rows;
    ViewShowType synFileViewType = ViewShow_Rows;
    QMutex paneMutex;
    bool refreshing = false;
    RZPaneWindow* mainWindow = nullptr;
    RZTaskViewWidget* taskPanel = nullptr;
    RZUploadIntake* uploadIntake = nullptr;
    RZPaneActionHandler* actionHandler = nullptr;
    RZRecycleBinMode* recycleBin = nullptr;
    RZHotFilesMode* hotFiles = nullptr;
    RZPaneKeys* keys = nullptr;
    int taskPanelHeight = 0;
    QString selText;  // the selection text last passed to the main window
    QString lastNotice;
};
