// The file pane's uploads and downloads: it only queues; the dispatcher and the workers carry
// the transfers out in the background.
#include "RZFileView.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "QDownLoadThread.h"
#include "RZAppStausInfoMgr.h"
#include "RZDownloadBatch.h"
#include "RZFolderDownload.h"
#include "RZHelpers.h"
#include "RZLocalPicker.h"
#include "RZPaneWindow.h"
#include "RZTaskViewWidget.h"
#include "RZUploadIntake.h"
#include "RZOpenLink.h"

#include <QFileInfo>
#include <QUrl>

namespace {

const char kUploadCaption[] = "请选择需要上传的文件";
const char kDownloadCaption[] = "请选择下载文件的目标文件夹";
const char kSetDefaultHint[] = "“设置”默认下载路径，下载文件更轻松！";

}  // namespace

// Without a task panel the tabs are simply not shown.
void RZFileView::ShowTaskTabs(const QString& text)
{
    if (taskPanel)
        taskPanel->ShowTabs(text);
}

// ---- uploads ----

void RZFileView::QueueUploads(const std::vector<RZUploadRoot>& roots, int origin)
{
    // Uploads started without a target folder go into the folder the pane currently shows.
    QueueUploadsInto(roots, origin, CRZDataMgr::InitInstance()->GetCurrentDirID());
}

void RZFileView::QueueUploadsInto(const std::vector<RZUploadRoot>& roots, int origin, const QString& dirId)
{
    // The folder's service path is looked up once here, and the intake receives both the id and
    // the path.
    const QString dirPath = CRZDataMgr::InitInstance()->GetDirPath(dirId);
    uploadIntake->Add(roots, static_cast<RZUploadIntake::Origin>(origin), dirId, dirPath);
}

void RZFileView::UpLoadFiles()
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    const QString start = RZLocalPicker::StartFolder(model->GetLastSelUpLoadDir());
    const QStringList picked = RZLocalPicker::OpenFiles(this, QString::fromUtf8(kUploadCaption), start);

    std::vector<RZUploadIntake::Root> roots;
    // Every picked path overwrites the remembered start folder, so the last one picked wins; an
    // empty pick still queues an empty list and shows the tabs.
    for (const QString& path : picked) {
        model->SetLastSelUpLoadDir(QFileInfo(path).path());
        RZUploadIntake::Root root;
        root.localPath = path;
        root.isDir = QFileInfo(path).isDir();
        if (root.isDir)
            root.serviceName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        roots.push_back(root);
    }
    QueueUploads(roots, RZUploadIntake::Picked);
    ShowTaskTabs("上传");
}

void RZFileView::CancelPendingUploads() { uploadIntake->Clear(); }

bool RZFileView::DueDir(const QString& qsDirPath, std::vector<QString>& qvDirNames)
{
    // A path that is not a local folder queues nothing and reports false.
    if (!QFileInfo(qsDirPath).isDir())
        return false;
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // Each name is appended with '/', e.g. a current path "/docs" with names {"a", "b"} gives
    // "/docs/a/b".
    QString serverPath = model->GetDirPath(model->GetCurrentDirID());
    for (const QString& name : qvDirNames)
        serverPath += QLatin1Char('/') + name;
    uploadIntake->AddContents(qsDirPath, serverPath, RZUploadIntake::Picked);
    return true;
}

// ---- downloads ----

void RZFileView::DownLoadFiles() { DownLoadFiles(false); }

void RZFileView::DownLoadFiles(bool bOepn)
{
    std::vector<QString> ids;
    GetSelFileIDs(ids);
    if (!ids.empty()) {
        // An empty target queues nothing, yet the download tab is still shown.
        const QString target = DownloadTarget();
        if (!target.isEmpty()) {
            CRZDataMgr::InitInstance()->SetLastSelDownLoadDir(target);
            std::vector<_ActionInfo> batch;
            for (const QString& id : ids)
                CollectDownload(id, target, bOepn, batch);
            RZDownloadBatch::Queue(std::move(batch), window());
        }
    }
    ShowTaskTabs("下载");
}

QString RZFileView::DownloadTarget()
{
    QString target;
    RZAppStausInfoMgr::InitInstance()->GetDefaultPath(target);
    // A default download path skips both the hint and the folder picker.
    if (!target.isEmpty())
        return target;
    const QString start = RZLocalPicker::StartFolder(CRZDataMgr::InitInstance()->GetLastSelDownLoadDir());
    Notify(QString::fromUtf8(kSetDefaultHint));
    return RZLocalPicker::ExistingFolder(this, QString::fromUtf8(kDownloadCaption), start);
}

void RZFileView::CollectDownload(const QString& id, const QString& localDir, bool openWhenDone,
                                 std::vector<_ActionInfo>& batch)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    FileInfo record;
    if (model->GetFileInfo(id, record)) {
        // A folder whose local counterpart cannot be made queues none of its contents; items
        // already queued are skipped.
        if (record.isDir) {
            // A folder name that is no single plain component never becomes a local folder.
            const QString folder = RZFolderDownload::MakeLocalFolder(localDir, record.name);
            if (!folder.isEmpty())
                RZFolderDownload::CollectContents(id, folder, RZFolderDownload::Queued::Skip, batch);
            return;
        }
    } else {
        // An id unknown to the own disk may still be a hot file, from which a bare record is
        // built.
        HotFileInfo hot;
        if (!model->GetHotFileInfo(id, hot))
            return;
        // Reset so that nothing left from the failed own lookup goes into the request.
        record = FileInfo();
        record.id = hot.id;
        record.name = hot.name;
        record.length = hot.size;
        record.vuid = hot.vuid;
    }

    // With open-when-done, an existing local copy under an accepted name is opened instead of
    // fetched again.
    if (openWhenDone && QDownLoadThread::IsSafeLocalName(record.name)) {
        const QString local = localDir + QLatin1Char('/') + record.name;
        if (QFileInfo::exists(local)) {
            RZOpenLink::Open(QUrl::fromLocalFile(local));
            return;
        }
    }
    // A file already downloading is not added a second time.
    if (!CRZTaskQueMgr::InitInstance()->IsFileDownloading(record.id))
        batch.push_back(DownloadRequest(record, localDir, openWhenDone));
}

void RZFileView::ParseDownDirs(const QString& qsDirID, const QString& qsRealParentPath)
{
    RZFolderDownload::QueueContents(qsDirID, qsRealParentPath, RZFolderDownload::Queued::Skip, window());
}
