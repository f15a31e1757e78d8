#include "QRZTaskWorker.h"

#include "RZFileView.h"

void QRZTaskWorker::SetFileViewPtr(RZFileView* pane) { fileView = pane; }
