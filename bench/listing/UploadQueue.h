#pragma once
// Small files uploaded through the client's queue, dispatcher and upload workers, with the task
// panel shown (its upload list filling and draining on its own timer) or hidden, against a bare loop of the same three requests per file (sign, storage POST,
// confirmation) one after the other on one thread. Both sign in to the stand-in named by
// REZMO_SERVICE_CONFIG.
#include <QString>

namespace listing {

// Every regular file directly in dir goes to the disk's root. Returns the seconds from the
// first upload's start to the last one's end, or -1 when a file did not arrive; `files` gets
// the number uploaded.
enum class Panel { Hidden, Shown };
double ClientUploads(const QString& dir, Panel panel, int& files);
double BareUploads(const QString& dir, int& files);

}  // namespace listing
