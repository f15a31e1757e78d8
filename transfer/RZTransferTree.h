#pragma once
// What the dispatcher needs of the folder tree: the moves its workers made, delivered queued on
// the tree's thread.
#include <QString>

class QObject;

class RZTransferTree {
public:
    // The tree as an object: the queued calls run on its thread and end with it.
    virtual QObject* TransferTreeObject() = 0;
    virtual void SlotFolderMove(QString id, QString oldPid, QString newPid) = 0;
    virtual void SlotFolderNewId(QString oldId, QString newId, QString newPid) = 0;

protected:
    ~RZTransferTree() = default;
};
