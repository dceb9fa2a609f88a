#pragma once

#include <cmath>
#include <cstdio>
#include <ctime>

namespace korva::bench {

// CPU time the calling thread has used, in seconds. Beside wall time it tells
// the window's own work from time the scheduler gave to other threads (the
// saver threads, a forked service) on a small machine.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Time the calling thread has spent ready to run but waiting for a CPU, in
// seconds (Linux's schedstat; NaN where it cannot be read). Wall time less
// CPU less this wait is time the thread was blocked (a lock, a page fault).
inline double threadRunQueueWaitSeconds()
{
    FILE *file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return NAN;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    std::fclose(file);
    return read ? double(waiting) / 1e9 : NAN;
}

// How the calling thread had spent its time up to one moment: the
// difference of two tells how a gap between frames went, the thread's own
// work and its wait for a CPU (the rest it was blocked).
struct ThreadTimes
{
    double cpu = 0;
    double wait = 0;

    static ThreadTimes now() { return {threadCpuSeconds(), threadRunQueueWaitSeconds()}; }
    ThreadTimes operator-(const ThreadTimes &earlier) const
    {
        return {cpu - earlier.cpu, wait - earlier.wait};
    }
};

} // namespace korva::bench
