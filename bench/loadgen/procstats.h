#pragma once

#include <cstdint>
#include <sys/types.h>

// What the generator reads about the server process from /proc.
struct ProcessSample
{
    bool ok = false;
    std::int64_t rssKb = 0;    // VmRSS of /proc/PID/status
    std::int64_t cpuNs = 0;    // run time of every thread (schedstat), to the nanosecond
    std::int64_t cpuTicks = 0; // utime + stime of /proc/PID/stat, in clock ticks
};

ProcessSample sampleProcess(pid_t pid);

// Nanoseconds per clock tick of /proc/PID/stat.
std::int64_t nsPerClockTick();

// True once some socket listens on this TCP port (/proc/net/tcp and tcp6).
// Looking, rather than connecting, leaves the server without a visitor.
bool isListening(unsigned port);

// Monotonic clock in nanoseconds.
std::int64_t nowNs();
