#pragma once
// The tree load's baseline: the same listing requests as the client makes (a multipart POST of
// "token" and "dir_id" per folder, depth first), on one reused libcurl handle, nothing else.
#include <string>
#include <vector>

namespace bench {

struct BareListingTarget {
    std::string url;                      // the listing endpoint
    std::vector<std::string> connectTo;   // libcurl connect-to entries
    std::string token;
};

// Lists every folder below the root. Returns the number of entries seen, -1 on a failure.
long BareListTree(const BareListingTarget& target);

}  // namespace bench
