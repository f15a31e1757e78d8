/*
 * Runs the development server in the foreground for the benchmarks. It seeds folders and
 * optionally one generated file, prints a token and writes the service configuration. It then
 * prints "ready" and blocks until SIGINT or SIGTERM. The fid, token and ready lines on stdout are
 * what a caller reads; any failure before "ready" goes to stderr and returns 1.
 */
#include "Serve.h"

#include "DevServer.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <vector>

namespace bench {

namespace {

// The file is written in blocks of this many bytes, the last one cut to what remains.
constexpr size_t kPatternBlock = 1 << 20;

bool WriteFile(const std::string& path, long long bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(kPatternBlock);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 31 + i / 251) & 0xff);
    for (long long written = 0; written < bytes && out;) {
        const auto n = static_cast<std::streamsize>(std::min<long long>(block.size(), bytes - written));
        out.write(block.data(), n);
        written += n;
    }
    return bool(out);
}

bool SeedFolders(rzdev::DevServer& server, const std::string& uid, int count)
{
    const int top = std::max(1, count / kFolderFanOut);
    const std::vector<std::string> tops = server.addFolders(uid, "0", top, "top");
    if (int(tops.size()) != top)
        return false;
    int left = count - top;
    for (size_t i = 0; i < tops.size() && left > 0; ++i) {
        // Tops before the last take at most kFolderFanOut - 1 each, and the last takes the rest:
        // with a fan-out of 100, 1000 folders make 10 tops, nine with 99 below, and the last with
        // the remaining 99.
        const int below = i + 1 == tops.size() ? left : std::min(left, kFolderFanOut - 1);
        if (int(server.addFolders(uid, tops[i], below, "sub").size()) != below)
            return false;
        left -= below;
    }
    return true;
}

}  // namespace

int Serve(const ServeOptions& options)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server starts, so threads created afterwards inherit the mask and the
    // stop signals wait for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    rzdev::DevServer::Options serverOptions;
    serverOptions.dataDir = options.dir + "/data";
    rzdev::DevServer server(serverOptions);
    if (!server.start()) {
        std::cerr << "serve: " << server.lastError() << "\n";
        return 1;
    }
    const std::string uid = rzdev::DevServer::DefaultUid;
    if (options.folders > 0 && !SeedFolders(server, uid, options.folders)) {
        std::cerr << "serve: could not seed the folders\n";
        return 1;
    }
    if (options.fileBytes > 0) {
        const std::string local = options.dir + "/seed.bin";
        if (!WriteFile(local, options.fileBytes)) {
            std::cerr << "serve: cannot write " << local << "\n";
            return 1;
        }
        const std::string fid = server.addFileFromPath(uid, "0", "seed.bin", local);
        // The local copy is removed whether or not the add succeeded.
        std::remove(local.c_str());
        if (fid.empty()) {
            std::cerr << "serve: could not seed the file\n";
            return 1;
        }
        std::cout << "fid: " << fid << "\n";
    }
    std::cout << "token: " << server.issueToken(uid) << "\n";  // for the bare baselines
    if (!server.writeServiceIni(options.dir + "/service.ini")) {
        std::cerr << "serve: cannot write the configuration\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

}  // namespace bench
