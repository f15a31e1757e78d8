#include "RZDownloadBatch.h"

#include "CRZTaskQueMgr.h"
#include "RZDownloadTarget.h"
#include "RZOffGuiCall.h"
#include "RZReplaceOrKeepDlg.h"

#include <QFileInfo>
#include <algorithm>

namespace RZDownloadBatch {

namespace {

enum class Local { Untouched, Differs, SameLength };

Local LookAt(const _ActionInfo& request)
{
    // An empty remote file leaves any local file as it is; something that is no file is never
    // replaced (the download goes beside it).
    if (request.file.length == QLatin1String("0"))
        return Local::Untouched;
    const QFileInfo local(request.localDir + QLatin1Char('/') + request.file.name);
    if (!local.isFile())
        return Local::Untouched;
    bool known = false;
    const qint64 length = request.file.length.toLongLong(&known);
    return !known || local.size() != length ? Local::Differs : Local::SameLength;
}

}  // namespace

std::vector<size_t> Differing(const std::vector<_ActionInfo>& batch)
{
    std::vector<size_t> differing;
    std::vector<size_t> sameLength;
    for (size_t i = 0; i < batch.size(); ++i) {
        switch (LookAt(batch[i])) {
        case Local::Untouched: break;
        case Local::Differs: differing.push_back(i); break;
        case Local::SameLength: sameLength.push_back(i); break;
        }
    }
    if (sameLength.empty())
        return differing;

    // The worker's own comparison, so that what is asked about here is what it keeps beside.
    // Only an identical file is left alone: without a sha1 nothing proves it.
    std::vector<char> identical(sameLength.size(), false);
    RunOffGuiThread(
        [&] {
            for (size_t k = 0; k < sameLength.size(); ++k) {
                const _ActionInfo& request = batch[sameLength[k]];
                const QString path = request.localDir + QLatin1Char('/') + request.file.name;
                identical[k] = RZDownloadTarget::Compare(path, request.file, {}) == RZDownloadTarget::Same::Yes;
            }
            return 0;
        },
        QEventLoop::ExcludeUserInputEvents);
    for (size_t k = 0; k < sameLength.size(); ++k) {
        if (!identical[k])
            differing.push_back(sameLength[k]);
    }
    std::sort(differing.begin(), differing.end());
    return differing;
}

void Queue(std::vector<_ActionInfo>&& batch)
{
    const std::vector<size_t> differing = Differing(batch);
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
