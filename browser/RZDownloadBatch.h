#pragma once
// The downloads of one user action (a selection, a folder, a double click) queued together, so
// that local files the downloads would differ from are asked about once for the whole batch.
#include "RZTaskRecords.h"

#include <vector>

class QWidget;

namespace RZDownloadBatch {

// Queues the batch in its order. A local file is looked at only under a name the download
// worker accepts; one of the remote length is read on a thread of its own while window shows
// the count and takes input, and its batch (with every batch queued after it) waits until it
// is done. When any request's target differs, the user is asked once whether to replace; only
// the requests counted in that question are marked to replace, and those found identical carry
// what was found, so that the worker need not read them again.
void Queue(std::vector<_ActionInfo>&& batch, QWidget* window);

// Whether batches wait for a comparison of local files (or its question).
bool Waiting();

// For the end of the client or of the account, just before it closes the dialog on top: when
// that is the question about a batch, the batch is set aside unanswered instead of taken as
// "keep both". It waits (with every batch after it) for AskAgain or CancelAll.
void SetAsideQuestion();
// The user kept the account after all: the question set aside is asked again.
void AskAgain();

// Ends the comparison and drops every batch waiting: none of it is queued. Its thread is stopped
// and awaited (bounded). For a cancel, the end of an account's work and the exit.
void CancelAll();

}  // namespace RZDownloadBatch
