// rezmo-devserver: the stand-in service as a program, for the demo and for hands-on runs.
#include "DevServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {
void usage()
{
    std::cout << "usage: rezmo-devserver [--demo] [--data DIR] [--http-port N] [--https-port N]"
                 " [--write-config FILE]\n"
                 "       [--drop-after-answers N] [--drop-idle-ms MS]\n"
                 "Runs the local stand-in of the Rezmo service on 127.0.0.1 until SIGINT or SIGTERM.\n"
                 "The --drop options close kept-alive connections without \"Connection: close\", as\n"
                 "servers do on their own: after N answers, or idle MS milliseconds.\n";
}

// Accepts only a whole decimal string within [0, max]. "80x" leaves end on 'x', and "" fails the
// first test, so both are rejected. An out-of-range value is rejected too, even when strtol clamps
// it to LONG_MAX. number is left unchanged on failure.
bool parseNumber(const char* text, int& number, long max)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > max)
        return false;
    number = static_cast<int>(value);
    return true;
}

bool parsePort(const char* text, int& port)
{
    return parseNumber(text, port, 65535);
}
}  // namespace

// Any unknown option, or a known one with a missing or invalid value, falls through to usage. That
// exits with 2, or with 0 for --help and -h.
int main(int argc, char* argv[])
{
    rzdev::DevServer::Options options;
    options.testAccount = false;  // only the demo account, whose password is made at start
    bool demo = false;
    std::string configPath;
    int dropAfterAnswers = 0, dropIdleMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--http-port" && hasValue && parsePort(argv[i + 1], options.httpPort)) {
            ++i;
        } else if (arg == "--https-port" && hasValue && parsePort(argv[i + 1], options.httpsPort)) {
            ++i;
        } else if (arg == "--drop-after-answers" && hasValue && parseNumber(argv[i + 1], dropAfterAnswers, 1000000)) {
            ++i;
        } else if (arg == "--drop-idle-ms" && hasValue && parseNumber(argv[i + 1], dropIdleMs, 3600000)) {
            ++i;
        } else if (arg == "--write-config" && hasValue) {
            configPath = argv[++i];
        } else {
            usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // Block the stop signals before any listener thread exists, then wait for them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started later inherit this mask, so SIGINT and SIGTERM stay pending for sigwait
    // below instead of ending the process through their default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    rzdev::DevServer server(options);
    if (!server.start()) {
        std::cerr << "rezmo-devserver: " << server.lastError() << "\n";
        return 1;
    }
    // Zero for either value comes from leaving out its option.
    server.setKeepAliveDrops(dropAfterAnswers, dropIdleMs);
    std::cout << "http port: " << server.httpPort() << "\n"
              << "https port: " << server.httpsPort() << "\n"
              << "ca file: " << server.caFile() << "\n";
    if (demo) {
        std::string password;
        // seedDemo writes the generated password into the string passed to it, which is then
        // printed for the user.
        server.seedDemo(&password);
        std::cout << "demo account: demo@rezmo.test\n"
                  << "demo password: " << password << "\n"
                  << "disk-only account (untick the microblog check): disk@rezmo.test, same password\n";
    }
    if (!configPath.empty()) {
        if (!server.writeServiceIni(configPath)) {
            std::cerr << "rezmo-devserver: cannot write " << configPath << "\n";
            return 1;
        }
        std::cout << "config: " << configPath << "\n";
    }
    // std::endl flushes, so a script that waits for "ready" has already received the port and CA
    // lines above it.
    std::cout << "ready" << std::endl;

    int signal = 0;
    // Blocks until one of the blocked stop signals arrives, then shuts the server down and exits
    // with 0.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
