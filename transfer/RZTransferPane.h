#pragma once
// What the dispatcher and its workers need of the file pane. The engine knows the pane only
// through this, so the transfer layer holds no widget header. Every call but ShowTaskContrlWidgetTabs
// arrives queued on the pane's own thread.
#include "RZRecords.h"

#include <QString>

class QObject;

class RZTransferPane {
public:
    // The pane as an object: the queued calls run on its thread and end with it.
    virtual QObject* TransferPaneObject() = 0;
    virtual void AddFileItem(FileInfo info) = 0;
    virtual void DeleteFileItem(FileInfo info) = 0;
    virtual void FolderAdd(QString id, QString pid) = 0;
    virtual void Notify(const QString& text) = 0;
    // GUI thread, from the dispatcher's tick.
    virtual void ShowTaskContrlWidgetTabs() = 0;

protected:
    ~RZTransferPane() = default;
};
