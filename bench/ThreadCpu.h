#pragma once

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

} // namespace korva::bench
