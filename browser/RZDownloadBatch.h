#pragma once
// The downloads of one user action (a selection, a folder, a double click) queued together, so
// that local files the downloads would differ from are asked about once for the whole batch.
#include "RZTaskRecords.h"

#include <vector>

namespace RZDownloadBatch {

// Whether the request's local target is a file that is not the remote one by its length alone
// (or whose remote length is unknown). Only the file's size is read here, on the GUI thread; a
// file of the same length is compared by content in the download worker, which keeps the
// download beside it when it differs.
bool DiffersByLength(const _ActionInfo& request);

// Queues the batch in its order. When any request's target differs, the user is asked once
// whether to replace; only the requests counted in that question are marked to replace.
void Queue(std::vector<_ActionInfo>&& batch);

}  // namespace RZDownloadBatch
