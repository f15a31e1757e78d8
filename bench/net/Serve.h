#pragma once
// The stand-in for a benchmark run, in its own process so that the measured programs carry
// only their own memory and CPU.
#include <string>

namespace bench {

struct ServeOptions {
    std::string dir;          // data folder and service.ini go here
    int folders = 0;          // a tree of this many folders below the root
    long long fileBytes = 0;  // a file of this size in the root, for downloads
};

// Starts, seeds, writes dir/service.ini, prints "fid: <id>" (when a file was seeded), a token
// of the test account for the bare baselines, and "ready", then serves until SIGINT or
// SIGTERM. Returns the exit code.
int Serve(const ServeOptions& options);

// Folder counts come as a tree: n/100 folders below the root, each with 99 below it.
constexpr int kFolderFanOut = 100;

}  // namespace bench
