// Sharing one file of the own disk: the pane fetches its share link, then opens the share dialog.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "RZGuiWait.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZShareFileDlg.h"

void RZFileView::ShareFile()
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (ids.size() != 1)
        return;
    FileInfo record;
    if (!CRZDataMgr::InitInstance()->GetFileInfo(ids.front(), record) || record.isDir)
        return;
    const QString id = record.id;
    QString link;
    const int result = RZGuiWait::Run([&id, &link] { return RZHttpMgr::InitInstance()->ShareFile(id, link); });
    // A success without a usable link has nothing to share; nor has a file gone while it waited.
    if (RZGuiWait::Abandoned() || result != rzresult::kOk || !RZShareFileDlg::IsShareableLink(link))
        return;
    if (!CRZDataMgr::InitInstance()->GetFileInfo(id, record) || record.isDir)
        return;
    record.shareUrl = link;
    RZShareFileDlg dlg(record, nullptr);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);
    dlg.exec();
}
