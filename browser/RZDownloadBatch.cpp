#include "RZDownloadBatch.h"

#include "CRZTaskQueMgr.h"
#include "RZReplaceOrKeepDlg.h"

#include <QFileInfo>

namespace RZDownloadBatch {

bool DiffersByLength(const _ActionInfo& request)
{
    // An empty remote file leaves any local file as it is; something that is no file is never
    // replaced (the download goes beside it).
    if (request.file.length == QLatin1String("0"))
        return false;
    const QFileInfo local(request.localDir + QLatin1Char('/') + request.file.name);
    if (!local.isFile())
        return false;
    bool known = false;
    const qint64 length = request.file.length.toLongLong(&known);
    return !known || local.size() != length;
}

void Queue(std::vector<_ActionInfo>&& batch)
{
    std::vector<size_t> differing;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (DiffersByLength(batch[i]))
            differing.push_back(i);
    }
    if (!differing.empty()) {
        RZReplaceOrKeepDlg question(int(differing.size()));
        if (question.AskReplace()) {
            for (size_t i : differing)
                batch[i].replaceExisting = true;
        }
    }
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    for (_ActionInfo& request : batch)
        queue->AddTaskToDuelingListLast(std::move(request));
}

}  // namespace RZDownloadBatch
