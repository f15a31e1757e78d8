#pragma once
// Shared by the benchmark programs. Each program measures one thing in one process and prints
// "result: <number>" on its last line; bench/run.sh pairs it with its baseline and adds the
// peak memory from outside.
#include <QString>
#include <chrono>
#include <cstdio>
#include <utility>

namespace bench {

// The stand-in's test account, signed in through the client's own token request, against the
// service named by REZMO_SERVICE_CONFIG. False (with a message on stderr) when it failed.
bool SignIn();

// Prints the measured number (seconds, or a percentage) as the program's result.
inline void Report(double value) { std::printf("result: %.6f\n", value); }

template <typename Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    std::forward<Work>(work)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints usage to stderr and returns the exit code for a bad command line.
int Usage(const char* text);

}  // namespace bench
