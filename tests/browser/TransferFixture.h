#pragma once
// What the pane's upload, download and drop tests share: a signed-in main window over the
// stand-in, a fresh service folder per case, the tasks queued since a mark, and drops.
#include "CRZDataMgr.h"
#include "CRZTaskQueMgr.h"
#include "CTaskDispModel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZFileView.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"
#include "RZUploadIntake.h"
#include "SignedIn.h"
#include "TestService.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <vector>

namespace transferfixture {

inline CRZTaskQueMgr* Queue() { return CRZTaskQueMgr::InitInstance(); }

inline void ClearTransfers()
{
    Queue()->ClearAllUploadTask();
    Queue()->ClearAllDownLoadTask();
    CTaskDispModel::Instance()->ClearAllUpLoadTask();
    CTaskDispModel::Instance()->ClearAllDownLoadTask();
}

// The dispatcher hands out nothing while paused, so a test can read what was queued.
inline void PauseDispatcher(bool paused) { QRZWorkingThreadMgr::InitStatnce()->HoldTicks(paused); }

// The tasks queued from the number `mark` on, in queue order.
inline std::vector<_TaskInfo> TasksSince(int mark)
{
    std::vector<_TaskInfo> tasks;
    for (int id = mark; id < Queue()->NextTaskId(); ++id) {
        _TaskInfo task;
        if (Queue()->GetTask(id, task))
            tasks.push_back(task);
    }
    return tasks;
}

// A signed-in main window showing a fresh service folder of its own as rows.
struct Window {
    TestService& service;
    std::string uid;
    std::unique_ptr<RZMyMainWindow> window;
    QString caseFolder;
    std::unique_ptr<QSignalSpy> messages;

    explicit Window(TestService& service) : service(service), uid(service.uid().toStdString()) {}

    RZFileView* pane() const { return window->FileView(); }
    RZTreeView* rows() const { return pane()->GetRowView(); }

    bool open(const std::string& caseName)
    {
        window = std::make_unique<RZMyMainWindow>();
        messages = std::make_unique<QSignalSpy>(window.get(), &RZMyMainWindow::SigIconMessage);
        caseFolder = QString::fromStdString(service->addFolder(uid, "0", caseName));
        if (caseFolder.isEmpty())
            return false;
        reload();
        window->resize(1200, 700);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void reload()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        model->LoadServerFileMap();
        pane()->SlotFolderClick(caseFolder);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& message : *messages)
            texts << message.at(1).toString();
        return texts;
    }
};

// The stand-in for a whole test, signed in.
inline bool StartService(std::unique_ptr<TestService>& service)
{
    service = std::make_unique<TestService>();
    return service->isValid() && SignedIn::signIn(*service) == 0;
}

// A fresh case: nothing queued, the dispatcher paused, a new window on a new service folder
// "case<n>" and an empty local folder of the same name.
inline bool NextCase(TestService& service, std::unique_ptr<Window>& win, int& caseNumber)
{
    PauseDispatcher(true);
    ClearTransfers();
    service->clearFaults();
    win = std::make_unique<Window>(service);
    ++caseNumber;
    return win->open("case" + std::to_string(caseNumber)) &&
           QDir().mkpath(service.localDir() + QString("/case%1").arg(caseNumber));
}

inline void EndCase(std::unique_ptr<Window>& win)
{
    PauseDispatcher(true);
    ClearTransfers();
    win.reset();
}

// Queued tasks as "dir ~/x [server path] pid=..." lines, `base` shown as "~".
inline QStringList TaskLines(const std::vector<_TaskInfo>& tasks, const QString& base)
{
    QStringList lines;
    for (const _TaskInfo& task : tasks) {
        QString path = task.action.path;
        path.replace(base, "~");
        lines << QString("%1 %2 [%3] pid=%4")
                     .arg(task.action.isFolder ? "dir" : "file", path, task.action.serverPath, task.action.file.pid);
    }
    return lines;
}

// Every entry below a local folder, relative to it, sorted.
inline QStringList LocalTree(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

inline QMimeData* UriList(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Drags the URLs onto the view's rows and drops them there. Returns whether the enter was taken.
inline bool DragAndDrop(QAbstractItemView* view, const QList<QUrl>& urls, bool drop = true)
{
    std::unique_ptr<QMimeData> data(UriList(urls));
    const QPoint at = view->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    if (drop) {
        QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &dropped);
    }
    return true;
}

}  // namespace transferfixture
