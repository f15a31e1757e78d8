#include "QDownLoadThread.h"

#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZDownloadTarget.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"

#include <QFile>
#include <QFileInfo>

QDownLoadThread::QDownLoadThread(QRZWorkingThreadMgr* mgr, const _TaskInfo& task)
    : QRZTaskWorker(mgr, task)
{
}

QDownLoadThread::~QDownLoadThread()
{
    if (threadMgr)
        threadMgr->EraseDownloadTaskThread(taskInfo.id);
}

bool QDownLoadThread::IsSafeLocalName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            return false;
    }
    return true;
}

void QDownLoadThread::Done()
{
    CTaskDispModel::Instance()->MoveDownLoadItemToSuc(TaskKeyText());
    CRZTaskQueMgr::InitInstance()->EraseDueingTask(taskInfo.id);
    if (threadMgr)
        threadMgr->SignInWorks();
}

void QDownLoadThread::MarkFailed()
{
    CRZTaskQueMgr::InitInstance()->SetTaskDueStatus(taskInfo, TaskStatus_DownLoadFailed);
    CTaskDispModel::Instance()->UpdateDownloadTaskStatus(TaskKeyText(), TaskStatus_DownLoadFailed);
}

bool QDownLoadThread::CreateEmptyFile(const QString& target)
{
    // Read and write: makes the file when it is missing, leaves an existing one as it is.
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    file.close();
    return true;
}

bool QDownLoadThread::HasExpectedLength(const QString& tempPath) const
{
    bool known = false;
    const qint64 expected = taskInfo.action.file.length.toLongLong(&known);
    return !known || QFileInfo(tempPath).size() == expected;
}

QString QDownLoadThread::Place(const QString& tempPath, const QString& localDir, const QString& target)
{
    // A differing local file is replaced only when the user chose so; otherwise the download
    // takes the first free name, chosen now, at the rename.
    if (taskInfo.action.replaceExisting)
        return RZDownloadTarget::Replace(tempPath, target) ? target : QString();
    return RZDownloadTarget::KeepBeside(tempPath, localDir, taskInfo.action.file.name);
}

int QDownLoadThread::RequestAddress(QString& url, bool& renewed)
{
    const _FileInfo& file = taskInfo.action.file;
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    return file.vuid.isEmpty() ? http->GetFileS3Url(file.id, url, &renewed)
                               : http->GetShareFileS3Url(file.id, file.vuid, url, &renewed);
}

void QDownLoadThread::run()
{
    TakeOver();
    if (taskInfo.action.type != TaskType_DownLoad)
        return;
    const _FileInfo& file = taskInfo.action.file;
    const QString& localDir = taskInfo.action.localDir;
    if (localDir.isEmpty() || !IsSafeLocalName(file.name)) {
        MarkFailed();
        return;
    }
    const QString target = localDir + QLatin1Char('/') + file.name;

    if (file.length == QLatin1String("0") && CreateEmptyFile(target)) {
        Done();
        return;
    }

    RZHttpMgr* http = RZHttpMgr::InitInstance();
    // The file that is there already is the one asked for: nothing to transfer. Unless the
    // comparison before queuing found it so and it has not changed since, its content is read
    // here, on the pool thread, and a cancel stops the reading.
    const QString key = TaskKeyText();
    const RZDownloadTarget::Same same =
        RZDownloadTarget::StillIdentical(target, file, taskInfo.action.identical)
            ? RZDownloadTarget::Same::Yes
            : RZDownloadTarget::Compare(target, file, [http, &key] { return http->TakeDownLoadStop(key); });
    switch (same) {
    case RZDownloadTarget::Same::Yes:
        Done();
        if (taskInfo.action.openWhenDone && threadMgr)
            threadMgr->PostOpenFile(target);
        return;
    case RZDownloadTarget::Same::Stopped:
        MarkFailed();
        return;
    case RZDownloadTarget::Same::No:
        break;
    }

    // The address request renews an expired token itself; once that got a new token the
    // request goes again, a bounded number of times.
    QString url;
    bool renewed = false;
    int address = RequestAddress(url, renewed);
    while (address == rzresult::kTokenExpired && renewed && TakeTokenRenewal()) {
        if (http->TakeDownLoadStop(key)) {  // cancelled meanwhile: it ends here
            MarkFailed();
            return;
        }
        address = RequestAddress(url, renewed);
    }
    if (address != rzresult::kOk) {
        MarkFailed();
        // Only now is the sign-in really gone: the renewal failed, or 702 kept coming.
        if (address == rzresult::kTokenExpired && threadMgr)
            threadMgr->PostSignInExpired();
        return;
    }

    QString tempPath = localDir;
    const int result = http->GetFileWithCurl(url, tempPath, file.name, key);
    const bool haveTemp = tempPath != localDir;
    QString written;
    if (result == rzresult::kHttpOk && haveTemp && HasExpectedLength(tempPath))
        written = Place(tempPath, localDir, target);
    if (!written.isEmpty()) {
        Done();
    } else {
        if (haveTemp)
            QFile::remove(tempPath);
        MarkFailed();
    }
    // Only a file that really arrived is opened, under the name it was written.
    if (!written.isEmpty() && taskInfo.action.openWhenDone && threadMgr)
        threadMgr->PostOpenFile(written);
}
