/*
 * Binds a worker to the pane's object and tallies its token renewals in the queue.
 */
#include "QRZTaskWorker.h"

#include "CRZTaskQueMgr.h"
#include "RZTransferPane.h"

void QRZTaskWorker::SetFileViewPtr(RZTransferPane* pane) { fileView = pane ? pane->TransferPaneObject() : nullptr; }

bool QRZTaskWorker::TakeTokenRenewal() const
{
    return CRZTaskQueMgr::InitInstance()->CountTokenRenewal(taskInfo.id) <= kMaxTokenRenewals;
}
