#pragma once

#include <cstdint>
#include <sys/types.h>

// What a soak reads about the server process from /proc: its open files
// (sockets among them) and its memory.
class ServerWatch
{
public:
    explicit ServerWatch(pid_t pid)
        : m_pid(pid)
    {
    }

    bool alive() const;
    // Entries of /proc/PID/fd; -1 when they cannot be read.
    int openFiles() const;
    // The open files that are sockets.
    int openSockets() const;
    std::int64_t rssKb() const;

    // Samples the memory when at least the sampling interval has passed since
    // the last sample, and keeps the largest.
    void sample(std::int64_t nowNs);
    std::int64_t peakRssKb() const { return m_peakRssKb; }
    void resetPeak() { m_peakRssKb = 0; }

private:
    pid_t m_pid;
    std::int64_t m_lastSampleNs = 0;
    std::int64_t m_peakRssKb = 0;
};
