/*
 * Drags are taken only when the view has a pane and the data carries a URI list, and a drop that
 * starts from the view itself is refused. DropUrls turns each local URL into an upload root, names
 * each dropped folder so that it avoids the names the view shows, and queues all the roots on the
 * pane.
 */
#include "RZLocalDrop.h"

#include "RZBrowserPane.h"
#include "RZHelpers.h"
#include "RZUploadIntake.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace RZLocalDrop {

namespace {

const char kUriList[] = "text/uri-list";

// Returns name when it is free, or else the first GetNewNameOfFile(name, k), for k = 1, 2, and so
// on, that the view does not show. The loop ends only when such a name is found.
QString FreeName(const QString& name, const ShownName& shown)
{
    if (!shown(name))
        return name;
    for (int k = 1;; ++k) {
        const QString candidate = GetNewNameOfFile(name, k);
        if (!shown(candidate))
            return candidate;
    }
}

}  // namespace

void DragEnter(QDragEnterEvent* event, bool takesDrops)
{
    if (takesDrops && event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragMove(QDragMoveEvent* event, bool takesDrops)
{
    if (takesDrops)
        event->accept();
    else
        event->ignore();
}

void DragLeave(QDragLeaveEvent* event, bool takesDrops)
{
    if (takesDrops)
        event->accept();
    else
        event->ignore();
}

bool Drop(QDropEvent* event, QWidget* view, RZBrowserPane* pane, const ShownName& shown)
{
    if (!event->mimeData()->hasFormat(kUriList) || event->source() == view) {
        event->ignore();
        return false;
    }
    event->acceptProposedAction();
    return DropUrls(event->mimeData()->urls(), pane, shown);
}

bool DropUrls(const QList<QUrl>& urls, RZBrowserPane* pane, const ShownName& shown)
{
    if (!pane || urls.isEmpty())
        return false;
    std::vector<RZUploadIntake::Root> roots;
    bool complete = true;
    for (const QUrl& url : urls) {
        // Only local files: a remote URL's path must never be read as a local one.
        if (!url.isLocalFile() && !url.scheme().isEmpty())
            continue;
        // A URL with no scheme has its path read as a local path.
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
        if (path.isEmpty()) {
            complete = false;  // ends the drop: what came before is still queued
            break;
        }
        RZUploadIntake::Root root;
        root.localPath = QDir::cleanPath(path);
        root.isDir = QFileInfo(root.localPath).isDir();
        // Only folders are given a service name here.
        if (root.isDir)
            root.serviceName = FreeName(QDir(root.localPath).dirName(), shown);
        roots.push_back(root);
    }
    // An empty roots list, such as when every URL was remote, is still queued. The task tabs are
    // shown only when no empty path cut the list short.
    pane->QueueUploads(roots, RZUploadIntake::Dropped);
    if (complete)
        pane->ShowTaskTabs("上传");
    return true;
}

}  // namespace RZLocalDrop
