#pragma once
// Where the answer readers get an answer's bytes: the network through the request, unless a
// replacement is installed (the fuzz targets feed their bytes here, a recorder may listen in).
// The one seam between the transfer and every reader of an answer body.
#include "RZRequest.h"

#include <string>

class RZAnswerSource {
public:
    virtual ~RZAnswerSource() = default;

    // Runs request against url and returns the answer's body, or null when no answer came (the
    // transfer failed); status is the HTTP status (-1 when unknown). The body lives until the
    // next Fetch on this thread or until request goes.
    virtual const std::string* Fetch(RZRequest& request, const std::string& url, RZRequest::Method method,
                                     long& status) = 0;

    // The installed source: the network unless Replace was called.
    static RZAnswerSource& Current();
    // Process-wide, for fuzzing and recording only; null puts the network back. The source
    // must outlive its use.
    static void Replace(RZAnswerSource* source);
    // The network: Perform, then the request's own status and body.
    static RZAnswerSource& Network();
};
