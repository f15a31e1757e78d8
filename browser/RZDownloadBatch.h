#pragma once
// The downloads of one user action (a selection, a folder, a double click) queued together, so
// that local files the downloads would differ from are asked about once for the whole batch.
#include "RZTaskRecords.h"

#include <vector>

namespace RZDownloadBatch {

// The requests whose local target is a file that is not known to be the remote one, in the
// batch's order: its length differs or is unknown, or, at the same length, its content is not
// the record's sha1 (or the record has none). The content of a file of the remote length is read
// on a thread of its own while the window goes on; input waits until the reading is done.
std::vector<size_t> Differing(const std::vector<_ActionInfo>& batch);

// Queues the batch in its order. When any request's target differs, the user is asked once
// whether to replace; only the requests counted in that question are marked to replace.
void Queue(std::vector<_ActionInfo>&& batch);

}  // namespace RZDownloadBatch
