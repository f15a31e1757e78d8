/*
 * Uploads every file directly in a folder, either through the client's task queue and dispatcher
 * or with the three HTTP requests in a plain loop, and times each. The client path queues all
 * tasks with ticks held. It then releases the dispatcher inside the timed block and runs an event
 * loop until a poll sees the queue empty or stalled. Success is judged after timing, by counting
 * finished tasks or successful requests against the files found.
 */
#include "UploadQueue.h"

#include "BenchSupport.h"
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZHttpMgr.h"
#include "RZTaskRecords.h"
#include "RZTaskViewWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <map>
#include <memory>

namespace listing {

namespace {

const char kRootId[] = "0";
// The poll interval also bounds how late the end of a run is noticed.
const int kPollMs = 5;
const int kPanelWidth = 900;
const int kPanelHeight = 260;

QFileInfoList FilesIn(const QString& dir)
{
    // Only regular files directly in dir, sorted by name; subfolders and symbolic links are left
    // out.
    return QDir(dir).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

}  // namespace

double ClientUploads(const QString& dir, Panel panel, int& files)
{
    // Reset first so every early return reports zero uploaded.
    files = 0;
    if (!bench::SignIn())
        return -1;
    // The panel as the window shows it below the file views, its upload list in front.
    std::unique_ptr<RZTaskViewWidget> shown;
    if (panel == Panel::Shown) {
        shown = std::make_unique<RZTaskViewWidget>();
        shown->resize(kPanelWidth, kPanelHeight);
        shown->show();
        // Lets the shown panel lay out and paint before timing starts.
        QCoreApplication::processEvents();
    }
    QRZWorkingThreadMgr* mgr = QRZWorkingThreadMgr::InitStatnce();
    // Queued while held, as a picked folder would be queued before the first tick comes.
    mgr->HoldTicks(true);
    CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
    const QFileInfoList local = FilesIn(dir);
    for (const QFileInfo& info : local) {
        _ActionInfo action;
        action.type = TaskType_UpLoad;
        action.path = info.filePath();
        action.file.name = info.filePath();
        action.file.pid = QString::fromLatin1(kRootId);
        action.file.length = QString::number(info.size());
        queue->AddTaskToDuelingListLast(std::move(action));
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Done, or stuck on failed tasks that nothing will take again.
        if (queue->UpLoadTaskCount() == 0 || (!mgr->IsUpLoadRunning() && !queue->HasWaitingTask()))
            loop.quit();
    });
    const double seconds = bench::Seconds([&] {
        poll.start(kPollMs);
        // The poll starts before the dispatcher is released, so the end condition is checked from
        // the first tick; an empty folder quits on the first poll.
        mgr->HoldTicks(false);
        mgr->DueTask();
        loop.exec();
    });
    // Workers are waited for outside the timed block.
    mgr->waitForDone();
    CTaskDispModel::TaskDispMap done;
    CTaskDispModel::Instance()->GetSucTaskDispMap(done);
    files = int(done.size());
    return files == int(local.size()) ? seconds : -1;
}

double BareUploads(const QString& dir, int& files)
{
    files = 0;
    if (!bench::SignIn())
        return -1;
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    const QFileInfoList local = FilesIn(dir);
    const double seconds = bench::Seconds([&] {
        for (const QFileInfo& info : local) {
            QString path = info.filePath();
            std::map<QString, QString> form;
            // The first failing file returns from the timed block; files then stays below the
            // count and the result is -1.
            if (http->UpLoadSign(path, form) != 0)
                return;
            QString fid, sha1, size, ltime;
            if (http->UploadFileToS3(form, QString::fromLatin1(kRootId), path, fid, sha1, size, ltime, QString()) != 0
                || sha1.isEmpty())
                return;
            ++files;
        }
    });
    return files == int(local.size()) ? seconds : -1;
}

}  // namespace listing
