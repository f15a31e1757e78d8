#include "RZFileItemOps.h"

#include "CRZDataMgr.h"
#include "RZBrowserKeys.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"

#include <QDateTime>

namespace {
const char kNewFolderName[] = "新建文件夹";
}  // namespace

namespace RZFileItemOps {

QString FreeFolderName(const std::function<bool(const QString&)>& isTaken)
{
    const QString base = QString::fromUtf8(kNewFolderName);
    QString name = base;
    for (int k = 1; isTaken(name); ++k)
        name = GetNewNameOfFile(base, k);
    return name;
}

int CreateFolder(const QString& name, FileInfo& out)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    const QString pid = model->GetCurrentDirID();
    QString parentName;
    if (pid == QLatin1String(RZKeys::RootId)) {
        parentName = QString::fromUtf8(RZKeys::RootName);
    } else {
        FileInfo parent;
        if (model->GetFileInfo(pid, parent))
            parentName = parent.name;
    }
    return CreateFolderIn(pid, parentName, name, out);
}

int CreateFolderIn(const QString& pid, const QString& parentName, const QString& name, FileInfo& out)
{
    QString newId;
    const int r = RZHttpMgr::InitInstance()->CreateDir(name, parentName, pid, newId);
    if (r != rzresult::kOk)
        return r;
    if (newId.isEmpty())
        return rzresult::kNoAnswer;

    FileInfo record;
    record.name = name;
    record.id = newId;
    record.pid = pid;
    record.ltime = QString::number(QDateTime::currentSecsSinceEpoch());
    record.isDir = true;
    CRZDataMgr::InitInstance()->AddFileInfo(newId, pid, record);
    out = record;
    return rzresult::kOk;
}

QString CutName(const QString& edited) { return edited.left(kMaxNameLength); }

QString CleanName(const QString& name)
{
    QString clean = name;
    clean.remove(QLatin1Char('\n'));
    clean.remove(QLatin1Char('\r'));
    return clean;
}

int Rename(const QString& id, const QString& newName, bool isDir)
{
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    const int r = isDir ? http->ReNameDir(id, newName) : http->ReNameFile(id, newName);
    if (r == 0)
        CRZDataMgr::InitInstance()->ReNameFile(id, newName);
    return r;
}

DeleteResult DeleteItems(const std::vector<QString>& ids)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    DeleteResult result;
    for (const QString& id : ids) {
        FileInfo record;
        if (!model->GetFileInfo(id, record))
            continue;  // nothing known of it: no request of either kind on a guess
        int r = 0;
        if (record.isDir) {
            r = http->DeleteDir(id);
            result.lastParent = record.pid;
            if (r == 0)
                model->EraseFileInfo(id, record.pid);
        } else {
            r = http->DeleteFileFromServer(id);
            if (r == 0) {
                FileInfo current;
                model->GetFileInfo(id, current);
                result.lastParent = current.pid;
                model->EraseFileInfo(id, current.pid);
            }
        }
        (r == 0 ? result.deletedIds : result.failedIds).push_back(id);
    }
    return result;
}

}  // namespace RZFileItemOps
