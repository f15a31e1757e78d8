#include "QRZTaskWorker.h"

#include "RZTransferPane.h"

void QRZTaskWorker::SetFileViewPtr(RZTransferPane* pane) { fileView = pane ? pane->TransferPaneObject() : nullptr; }
