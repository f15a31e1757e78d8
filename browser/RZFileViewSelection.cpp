// What is selected in the pane and what the tool bar allows for it.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZBrowserKeys.h"
#include "RZFileActions.h"
#include "RZListView.h"
#include "RZPaneWindow.h"
#include "RZTreeView.h"

#include <set>

// Appends rather than replaces, so ids the caller already holds stay in front; the std::set drops
// duplicate ids and hands them on in sorted order, taken from the icon view when viewType is
// ViewShow_Icons and from the row view otherwise.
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
    // The choice of view here follows synFileViewType, not viewType.
    if (synFileViewType == ViewShow_Rows)
        rowView->selectAll();
    else
        iconView->selectAll();
}

void RZFileView::SetSelFileInfo(const QString& text)
{
    // Kept so FollowSelection can tell whether a selection text is on show before it clears it.
    selText = text;
    if (mainWindow)
        mainWindow->SetSelFileInfo(text);
}

void RZFileView::ChangeToolBarStatus()
{
    using RZFileActions::Action;
    // The buttons whose state follows the selection; the others are always on.
    struct Button {
        const char* key;
        Action action;
    };
    static const Button kFollowing[] = {
        {RZKeys::ToolDownload, Action::Download}, {RZKeys::ToolDelete, Action::Delete},
        {RZKeys::ToolMove, Action::Move},         {RZKeys::ToolShare, Action::Share},
        {RZKeys::ToolRestore, Action::Restore},   {RZKeys::ToolClearRecycle, Action::ClearRecycle},
    };
    if (viewType == ViewShow_HotFiles)
        return;  // its bar holds the category labels
    std::set<QString> selected;
    if (viewType == ViewShow_Icons)
        iconView->GetSelIndexs(selected);
    else
        rowView->GetSelIndexs(selected);
    // The row view's emptiness goes into the description whichever view holds the selection.
    const RZFileActions::Selection selection = RZFileActions::Describe(selected, rowView->IsEmpty());
    for (const Button& button : kFollowing) {
        // A button the bar does not hold is skipped, so one bar layout can lack some of
        // kFollowing.
        if (toolBar->Button(QString::fromUtf8(button.key)))
            toolBar->SetToolBtStatus(QString::fromUtf8(button.key), RZFileActions::IsEnabled(viewType, button.action, selection));
    }
}

void RZFileView::FollowSelection()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    // Clears the text only when the selection is empty and a text is still set, so repeated empty
    // selections do not call the window again.
    if (ids.empty() && !selText.isEmpty())
        SetSelFileInfo(QString());
    ChangeToolBarStatus();
}
