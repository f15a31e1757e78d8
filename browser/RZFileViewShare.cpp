// Sharing one file of the own disk: the pane fetches its share link, then opens the share dialog.
#include "RZFileView.h"

#include "CRZDataMgr.h"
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
    QString link;
    // A success without a usable link has nothing to share.
    if (RZHttpMgr::InitInstance()->ShareFile(record.id, link) != rzresult::kOk || !RZShareFileDlg::IsShareableLink(link))
        return;
    record.shareUrl = link;
    RZShareFileDlg dlg(record, nullptr);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowStaysOnTopHint);
    dlg.exec();
}
