#pragma once
// What the benchmark programs measure of their own process (Linux): resident
// memory now and at its peak, and processor time of all its threads.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace tabrix::bench {

// The resident memory now, in KB.
inline long residentKb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident memory so far, in KB.
inline long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor seconds of the whole process so far (user and system, all
// threads): on a shared machine a fairer measure than the wall clock.
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace tabrix::bench
