/*
 * Recreates a remote folder's subfolders on disk and gathers download requests for its files.
 * CollectContents walks the model's listing depth first, creating each subfolder with
 * MakeLocalFolder before entering it. QueueContents hands the finished batch to RZDownloadBatch in
 * a single call.
 */
#include "RZFolderDownload.h"

#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "QDownLoadThread.h"
#include "RZDownloadBatch.h"

#include <QDir>
#include <set>
#include <vector>

namespace RZFolderDownload {

QString MakeLocalFolder(const QString& parentDir, const QString& name)
{
    if (!QDownLoadThread::IsSafeLocalName(name))
        return QString();
    // The result of mkdir is not checked, so a folder that already exists is simply reused and its
    // path returned.
    QDir(parentDir).mkdir(name);
    return parentDir + QLatin1Char('/') + name;
}

void QueueContents(const QString& dirId, const QString& localDir, Queued queued, QWidget* window)
{
    std::vector<_ActionInfo> batch;
    CollectContents(dirId, localDir, queued, batch);
    RZDownloadBatch::Queue(std::move(batch), window);
}

void CollectContents(const QString& dirId, const QString& localDir, Queued queued, std::vector<_ActionInfo>& batch)
{
    // An explicit stack in the server's order of children, bounded by the depth the load
    // allows; a folder entered once is never entered again.
    struct Frame {
        std::vector<QString> children;
        // Index of the child to visit next; once it equals children.size() the frame is popped.
        size_t next = 0;
        QString localDir;
    };
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    std::set<QString> entered{dirId};
    std::vector<Frame> stack(1);
    model->GetDirFiles(dirId, stack.back().children);
    stack.back().localDir = localDir;

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            stack.pop_back();
            continue;
        }
        // Copied rather than referenced, because a later push_back may reallocate the stack and
        // invalidate frame.
        const QString childId = frame.children[frame.next++];
        const QString parentDir = frame.localDir;
        FileInfo child;
        if (!model->GetFileInfo(childId, child))
            continue;
        if (!child.isDir) {
            // With Skip, a file the queue is already downloading is left out.
            if (queued == Queued::Again || !queue->IsFileDownloading(child.id))
                batch.push_back(DownloadRequest(child, parentDir, false));
            continue;
        }
        // The stack size is the current depth, so a folder at the bound is skipped whole; a folder
        // id met before also fails the insert.
        if (stack.size() >= size_t(kMaxFolderDepth) || !entered.insert(childId).second)
            continue;
        const QString inner = MakeLocalFolder(parentDir, child.name);
        // An unsafe name skips the folder and everything below it.
        if (inner.isEmpty())
            continue;
        Frame next;
        model->GetDirFiles(childId, next.children);
        next.localDir = inner;
        stack.push_back(std::move(next));  // `frame` is not used after this
    }
}

}  // namespace RZFolderDownload
