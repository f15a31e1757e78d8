#pragma once
// CPU time spent by the calling thread. A bound on it guards against a linear walk without
// failing when a busy machine leaves the thread waiting for a core.
#include <ctime>

namespace rztest {

class ThreadCpuClock {
public:
    ThreadCpuClock() : start(Now()) {}
    long long ElapsedMs() const { return (Now() - start) / 1000000; }

private:
    static long long Now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }
    long long start;
};

}  // namespace rztest
