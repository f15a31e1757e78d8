// What is selected in the pane and what the tool bar allows for it.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZListView.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"

#include <set>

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
