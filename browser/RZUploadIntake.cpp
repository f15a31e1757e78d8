/*
 * Feeds local files and folders to the upload task queue in slices, so a large tree does not block
 * the window. Add and AddContents turn roots into jobs. A zero-delay single-shot timer then runs
 * RunSlice, which queues at most entriesPerSlice roots or entries per turn of the event loop. Each
 * job walks its folders depth first with a stack of frames. A frame holds one folder's listed
 * entries, its server path and the next index. A folder's request is always queued before its
 * contents, and SigIdle is sent once no job is left.
 */
#include "RZUploadIntake.h"

#include "CRZTaskQueMgr.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// Notices sent instead of queueing a path that is already uploading.
const char kFileQueued[] = "文件已经在上传列表中";
const char kFolderQueued[] = "文件夹已经在上传列表中";

_ActionInfo FolderRequest(const QString& path, const QString& pid, const QString& serverPath)
{
    // A folder request carries no size text.
    return UploadRequest(path, true, pid, serverPath, QString());
}

}  // namespace

RZUploadIntake::RZUploadIntake(QObject* parent) : QObject(parent), sliceTimer(new QTimer(this))
{
    sliceTimer->setSingleShot(true);
    // An interval of 0 lets the event loop run between slices.
    sliceTimer->setInterval(0);
    connect(sliceTimer, &QTimer::timeout, this, &RZUploadIntake::RunSlice);
}

void RZUploadIntake::Add(const std::vector<Root>& roots, Origin origin, const QString& dirId, const QString& dirPath)
{
    for (const Root& root : roots) {
        Job job;
        job.root = root;
        job.origin = origin;
        job.dirId = dirId;
        job.dirPath = dirPath;
        jobs.push_back(std::move(job));
    }
    // Work starts at once, in this call, unless a slice is already pending.
    if (!sliceTimer->isActive())
        RunSlice();
}

void RZUploadIntake::AddContents(const QString& localDir, const QString& serverPath, Origin origin)
{
    Job job;
    job.root.localPath = localDir;
    job.root.isDir = true;
    job.origin = origin;
    // Only the folder's contents are queued: no request is made for the folder itself, and its
    // first frame is listed right away.
    job.rootDone = true;
    job.stack.push_back(ListFolder(localDir, serverPath));
    jobs.push_back(std::move(job));
    if (!sliceTimer->isActive())
        RunSlice();
}

void RZUploadIntake::Clear()
{
    const bool wasBusy = IsBusy();
    jobs.clear();
    sliceTimer->stop();
    // SigIdle is sent only when work was pending, so a busy period ends with one idle.
    if (wasBusy)
        emit SigIdle();
}

RZUploadIntake::Frame RZUploadIntake::ListFolder(const QString& localPath, const QString& serverPath)
{
    Frame frame;
    frame.serverPath = serverPath;
    // Links are never listed, so a link loop is never entered.
    frame.entries = ListLocalFolder(localPath);
    // The prefix always ends in a slash, so "C:/a" and "C:/a/" both give "C:/a/".
    frame.localPrefix = localPath.endsWith(QLatin1Char('/')) ? localPath : localPath + QLatin1Char('/');
    return frame;
}

void RZUploadIntake::RunSlice()
{
    // Each queued root or entry costs one unit; popping finished frames and jobs costs nothing.
    // Example: with a budget of 3 and a folder root holding five files, slice one queues the
    // folder and two files, slice two the other three, and slice three pops the frame and the job
    // and sends SigIdle.
    int budget = entriesPerSlice;
    while (!jobs.empty() && budget > 0) {
        Job& job = jobs.front();
        if (!job.rootDone) {
            job.rootDone = true;
            QueueRoot(job);
            --budget;
            continue;
        }
        if (job.stack.empty()) {
            jobs.pop_front();
            continue;
        }
        Frame& frame = job.stack.back();
        if (frame.next == frame.entries.size()) {
            job.stack.pop_back();
            continue;
        }
        // The entry is moved out before any push can reallocate the stack.
        const RZLocalEntry entry = std::move(frame.entries[frame.next++]);
        QueueEntry(job, entry);  // may push a frame: `frame` is not used after this
        --budget;
    }
    // Finished jobs are dropped here too, so SigIdle comes in this slice and not one timer turn
    // later.
    while (!jobs.empty() && jobs.front().rootDone && jobs.front().stack.empty())
        jobs.pop_front();
    if (jobs.empty())
        emit SigIdle();
    else
        sliceTimer->start();
}

void RZUploadIntake::QueueRoot(Job& job)
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    const Root& root = job.root;
    if (!root.isDir) {
        QueueFile(root.localPath, QFileInfo(root.localPath).size(), job.dirId, QString());
        return;
    }
    QString path = root.localPath;
    // A dropped root's request path gets its service name appended. A picked folder that is
    // already uploading only gets a notice.
    if (job.origin == Dropped) {
        path += QLatin1Char('/') + root.serviceName;
    } else if (job.origin == Picked && queue->IsFileUpLoading(path)) {
        emit SigNotice(QString::fromUtf8(kFolderQueued));
        return;
    }
    queue->AddTaskToDuelingListLast(FolderRequest(path, job.dirId, QString()));
    // Listing needs a real local folder; its server path is the target folder path plus the
    // service name.
    if (QFileInfo(root.localPath).isDir())
        job.stack.push_back(ListFolder(root.localPath, job.dirPath + QLatin1Char('/') + root.serviceName));
}

void RZUploadIntake::QueueEntry(Job& job, const RZLocalEntry& entry)
{
    const Frame& frame = job.stack.back();
    QString localPath = frame.localPrefix + entry.name;
    if (entry.isDir) {
        const QString serverPath = frame.serverPath + QLatin1Char('/') + entry.name;
        // Picked jobs name a subfolder by its bare name, other jobs by its full local path. Its
        // frame is pushed so its contents come next.
        const QString path = job.origin == Picked ? entry.name : localPath;
        CRZTaskQueMgr::InitInstance()->AddTaskToDuelingListLast(FolderRequest(path, QString(), frame.serverPath));
        job.stack.push_back(ListFolder(localPath, serverPath));  // `frame` is not used after this
        return;
    }
    QueueFile(std::move(localPath), entry.size, QString(), frame.serverPath);
}

void RZUploadIntake::QueueFile(QString localPath, qint64 size, const QString& pid, const QString& serverPath)
{
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    // A path that is already uploading is not queued again; the user gets a notice instead.
    if (queue->IsFileUpLoading(localPath)) {
        emit SigNotice(QString::fromUtf8(kFileQueued));
        return;
    }
    queue->AddTaskToDuelingListLast(UploadRequest(std::move(localPath), false, pid, serverPath, QString::number(size)));
}
