#pragma once
// What the file views, the tool bars, the pager and the folder tree need of the file pane they
// sit beside. They know the pane only as this; what the user asks of it from a view's menu or
// a key goes through its action handler.
#include "RZRecords.h"

#include <QString>
#include <vector>

class QIcon;
class QWidget;
class RZListView;
class RZPaneActionHandler;
class RZPaneWindow;
class RZTreeView;
struct RZUploadRoot;

// How a folder is entered, which decides what becomes of the way back and forth.
enum class FolderStep {
    FromTree,  // the way starts again at the root
    Down,      // opened from the list: it replaces the way beyond its parent
    Along,     // up or forward along the way: the way stays
};

class RZBrowserPane {
public:
    // The pane as a widget: the parent of its bars and the owner of its keys.
    virtual QWidget* PaneWidget() = 0;
    virtual RZPaneActionHandler* ActionHandler() const = 0;
    virtual RZPaneWindow* GetMainWidget() const = 0;
    virtual RZTreeView* GetRowView() const = 0;
    virtual RZListView* GetIconView() const = 0;

    virtual ViewShowType GetViewType() const = 0;
    virtual void GetSelFileIDs(std::vector<QString>& ids) = 0;
    virtual void SetSelFileInfo(const QString& text) = 0;
    virtual void ChangeToolBarStatus() = 0;

    virtual void EnterFolder(const QString& id, FolderStep step) = 0;
    virtual void ShowFolderPathAgain() = 0;
    virtual void LoadHotFilesWithCateAndPageNum(QString qsCateID, int page) = 0;

    virtual const QIcon& FileIcon(const QString& name) = 0;
    // How a folder's row shows in the lists: its icon and its type text.
    virtual const QIcon& FolderIcon() = 0;
    virtual QString FolderTypeText() const = 0;
    virtual void AddFileItem(FileInfo info) = 0;
    virtual void FolderAdd(QString id, QString pid) = 0;
    virtual void FolderReName(QString id, QString name) = 0;

    virtual void QueueUploads(const std::vector<RZUploadRoot>& roots, int origin) = 0;
    virtual void ShowTaskTabs(const QString& text) = 0;

protected:
    ~RZBrowserPane() = default;
};
