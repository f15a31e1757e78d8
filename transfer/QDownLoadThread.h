#pragma once
// Carries out one download task on a pool thread: the storage address, the GET into a temporary
// file in the target folder, then the temporary file renamed to the target in one step. An
// identical local file is left as it is without a transfer; a differing one is replaced only
// when the user chose so, else the download is kept beside it. An empty remote file is only
// created locally.
#include "QRZTaskWorker.h"

#include <QString>

class QDownLoadThread : public QRZTaskWorker {
public:
    QDownLoadThread(QRZWorkingThreadMgr* mgr, const _TaskInfo& task);
    ~QDownLoadThread() override;
    void run() override;

    // A name from the service is used only as one plain component inside the chosen folder.
    static bool IsSafeLocalName(const QString& name);

private:
    bool CreateEmptyFile(const QString& target);
    // Renames the finished temporary file into place; returns the path written, empty when
    // nothing was (the target then stays as it was).
    QString Place(const QString& tempPath, const QString& localDir, const QString& target);
    bool HasExpectedLength(const QString& tempPath) const;
    // The storage address of the task's file, or of another user's public file; renewed tells
    // whether a 702 came with a new token.
    int RequestAddress(QString& url, bool& renewed);
    void Done();
    void MarkFailed();
};
