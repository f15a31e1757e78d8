#include "QUploadThread.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDiskOps.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <vector>

using rzresult::kNameTaken;
using rzresult::kOk;
using rzresult::kTokenExpired;

QUploadThread::QUploadThread(QRZWorkingThreadMgr* mgr, const _TaskInfo& task)
    : QRZTaskWorker(mgr, task)
    , pid(task.action.file.pid)
{
}

QUploadThread::~QUploadThread()
{
    if (threadMgr)
        threadMgr->EraseUploadTaskThread(taskInfo.id);
}

void QUploadThread::run()
{
    TakeOver();
    if (taskInfo.action.type != TaskType_UpLoad)
        return;
    if (taskInfo.action.isFolder)
        CreateFolder();
    else
        UploadFile();
}

void QUploadThread::TokenExpired()
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    // Counted first: once spent, no further renewal is asked for.
    if (!TakeTokenRenewal() || RZHttpMgr::InitInstance()->RenewToken() != kOk) {
        MarkFailed();
        if (threadMgr)
            threadMgr->PostSignInExpired();
        return;
    }
    queue->MoveTaskToBack(taskInfo.id);
}

bool QUploadThread::ResolveDestination()
{
    if (!pid.isEmpty())
        return true;
    const QString& serverPath = taskInfo.action.serverPath;
    if (CRZDataMgr::InitInstance()->GetIDFromPath(serverPath, pid))
        return true;
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    queue->RetryFailedFolder(serverPath);
    if (queue->IsFolderPending(serverPath)) {
        queue->MoveTaskToBack(taskInfo.id);  // its folder is still to be made
        return false;
    }
    // Nothing queued will ever make the folder: waiting would cycle for ever.
    if (taskInfo.action.isFolder)
        GiveUpFolder();
    else
        MarkFailed();
    return false;
}

void QUploadThread::MarkFailed()
{
    CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(taskInfo, TaskStatus_UpLoadFailed);
    CTaskDispModel::Instance()->UpdateUploadTaskStatus(TaskKeyText(), TaskStatus_UpLoadFailed);
}

void QUploadThread::GiveUpFolder()
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    queue->SetTaskDueStatus(taskInfo, TaskStatus_UpLoadFailed);
    queue->FailUploadsInto(CRZTaskQueMgr::CreatedFolderPath(taskInfo.action));
    if (threadMgr)
        threadMgr->PostNotice(QString::fromUtf8(kFolderFailedText).arg(QFileInfo(taskInfo.action.path).fileName()));
}

void QUploadThread::CreateFolder()
{
    // The destination's name, from the id as queued (empty while it is still to be found).
    const QString destinationName = RZDiskOps::ParentName(pid);
    if (!ResolveDestination())
        return;

    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    const QString name = QFileInfo(taskInfo.action.path).fileName();
    const RZDiskOps::Outcome made = RZDiskOps::CreateFolderIn(pid, destinationName, name);
    if (made.Done()) {
        queue->EraseDueingTask(taskInfo.id);
        if (fileView) {
            threadMgr->PostFolderAdd(made.record.id, pid);
            threadMgr->PostAddFileItem(made.record);
        }
        return;
    }
    if (made.code == kNameTaken && TakeExistingFolder(name))
        return;
    // A refusal, an expired token (renewed by the request), no usable answer, or a taken name
    // that names no folder the service lists: tried again after the queue's pause, a bounded
    // number of times.
    if (queue->CountFolderRefusal(taskInfo.id) >= kMaxFolderCreateAttempts) {
        GiveUpFolder();
        return;
    }
    queue->MoveTaskToBack(taskInfo.id);
}

bool QUploadThread::TakeExistingFolder(const QString& name)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    _FileInfo known;
    if (model->GetFileInfoFromServerPath(model->GetDirPath(pid) + QLatin1Char('/') + name, known) && known.isDir) {
        queue->EraseDueingTask(taskInfo.id);
        return true;
    }
    // Made by another client, or by an earlier attempt whose answer never came: the
    // destination's listing names it.
    std::vector<_FileInfo> entries;
    if (RZHttpMgr::InitInstance()->GetDirEntries(pid, entries) != kOk)
        return false;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const _FileInfo& entry) { return entry.isDir && entry.name == name; });
    if (found == entries.end())
        return false;
    _FileInfo record = *found;
    record.pid = pid;
    // A load that came in meanwhile may have put it there already.
    _FileInfo held;
    const bool added = !model->GetFileInfo(record.id, held);
    if (added)
        model->AddFileInfo(record.id, pid, record);
    queue->EraseDueingTask(taskInfo.id);
    if (added && fileView) {
        threadMgr->PostFolderAdd(record.id, pid);
        threadMgr->PostAddFileItem(record);
    }
    return true;
}

void QUploadThread::UploadFile()
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    // Before the sign request: a task that has to wait for its folder asks the service nothing.
    if (!ResolveDestination())
        return;

    QString localPath = taskInfo.action.path;
    std::map<QString, QString> form;
    int result = http->UpLoadSign(localPath, form);
    if (result == kTokenExpired) {
        TokenExpired();
        return;
    }
    if (result != kOk) {
        MarkFailed();
        return;
    }

    QString uploaded = taskInfo.action.file.name;
    QString fid, sha1, size, ltime, sentSha1;
    result = http->UploadFileToS3(form, pid, uploaded, fid, sha1, size, ltime, TaskKeyText(), &sentSha1);
    if (result == kTokenExpired) {
        TokenExpired();
        return;
    }
    // Only a confirmation of the bytes that went out is recorded: without the hash, or with
    // another one, the stored copy is not the user's file.
    if (result != kOk || sha1.isEmpty() || sha1.compare(sentSha1, Qt::CaseInsensitive) != 0) {
        MarkFailed();
        return;
    }

    _FileInfo record;
    record.name = QFileInfo(uploaded).fileName();  // the name the service gave the file
    record.sha1 = sha1;
    record.sha1Copy = sha1;
    record.ltime = ltime;
    record.id = fid;
    record.pid = pid;
    record.isDir = false;
    record.length = size;

    CRZDataMgr* model = CRZDataMgr::InitInstance();
    _FileInfo previous;
    const QString serverPath = model->GetDirPath(pid) + QLatin1Char('/') + record.name;
    if (model->GetFileInfoFromServerPath(serverPath, previous))
        model->EraseFileInfo(previous.id, previous.pid);
    model->AddFileInfoOnce(fid, pid, record);
    if (fileView)
        threadMgr->PostAddFileItem(record);
    CTaskDispModel::Instance()->MoveUpLoadItemToSuc(TaskKeyText());
    queue->EraseDueingTask(taskInfo.id);
    if (threadMgr)
        threadMgr->SignInWorks();
}
