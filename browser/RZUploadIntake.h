#pragma once
// Queues the uploads of picked or dropped local files and folders, in the order the user gave
// them. A folder is queued before its contents (subfolders with their whole subtrees first,
// then its files, each group by name). The walk runs in slices on the GUI thread, so a folder
// of 100,000 files costs time linear in the files and never freezes the window. It follows no
// symbolic links, lists no hidden or system entries and skips files it cannot read.
#include "RZLocalListing.h"
#include "RZTaskRecords.h"

#include <QObject>
#include <QString>
#include <deque>
#include <vector>

class QTimer;

// One picked or dropped local item.
struct RZUploadRoot {
    QString localPath;
    bool isDir = false;
    QString serviceName;  // a folder's name on the service
};

class RZUploadIntake : public QObject {
    Q_OBJECT

public:
    static constexpr int kEntriesPerSlice = 256;

    // How the requests name a folder: the pane's own upload (a subfolder by its own name, a
    // picked folder refused when already queued), a drop on a view (full local paths, the top
    // folder's service name appended, no duplicate test for folders) or a drop on the badge
    // (full local paths, the top folder under its own name, no duplicate test for folders).
    enum Origin { Picked, Dropped, BadgeDropped };

    typedef RZUploadRoot Root;

    explicit RZUploadIntake(QObject* parent = nullptr);

    // Queues the roots into the folder dirId whose server path is dirPath. The first slice runs
    // at once; the rest follow from the event loop.
    void Add(const std::vector<Root>& roots, Origin origin, const QString& dirId, const QString& dirPath);
    // Queues the contents of a folder whose own creation is queued already; serverPath is the
    // folder's server path.
    void AddContents(const QString& localDir, const QString& serverPath, Origin origin);
    // Drops the work not yet queued (cancel all, account switch).
    void Clear();
    bool IsBusy() const { return !jobs.empty(); }
    void SetEntriesPerSlice(int entries) { entriesPerSlice = entries; }

signals:
    // A tray notice for the user ("文件已经在上传列表中", ...).
    void SigNotice(QString text);
    void SigIdle();

private:
    struct Frame {
        std::vector<RZLocalEntry> entries;
        size_t next = 0;
        QString localPrefix;  // the folder's local path and "/"
        QString serverPath;   // the folder's own server path
    };
    struct Job {
        Root root;
        Origin origin = Picked;
        QString dirId;
        QString dirPath;
        bool rootDone = false;
        std::vector<Frame> stack;
    };

    void RunSlice();
    void QueueRoot(Job& job);
    void QueueEntry(Job& job, const RZLocalEntry& entry);
    void QueueFile(QString localPath, qint64 size, const QString& pid, const QString& serverPath);
    static Frame ListFolder(const QString& localPath, const QString& serverPath);

    std::deque<Job> jobs;
    QTimer* sliceTimer = nullptr;
    int entriesPerSlice = kEntriesPerSlice;
};
