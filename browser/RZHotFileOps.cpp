#include "RZHotFileOps.h"

#include "CRZDataMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"

namespace RZHotFileOps {

const char kSaveText[] = "保存到Rezmo";
const char kSavedText[] = "已保存";
const char kFailedText[] = "保存失败,点击重试";

namespace {
const char kRootId[] = "0";
}  // namespace

bool IsSaved(int result) { return result == rzresult::kOk || result == rzresult::kAlreadyInDisk; }

QString StatusText(int result) { return QString::fromUtf8(IsSaved(result) ? kSavedText : kFailedText); }

int SaveHotFile(const QString& hotId)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    HotFileInfo hot;
    model->GetHotFileInfo(hotId, hot);
    FileInfo record;
    record.isDir = false;
    record.pid = kRootId;
    record.name = hot.name;
    record.length = hot.size;
    record.ltime = hot.ctime;

    QString fid = hotId;
    QString name;
    const int r = RZHttpMgr::InitInstance()->SaveHotFileToMyRezmo(fid, name);
    // An answer without the copy's id leaves nothing to add: a record under an empty id would
    // stand for no file of the disk.
    if (IsSaved(r) && !fid.isEmpty()) {
        record.id = fid;
        if (!name.isEmpty())
            record.name = name;
        model->AddFileInfo(record.id, kRootId, record);
    }
    return r;
}

}  // namespace RZHotFileOps
