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
    // Entries of /proc/PID/fd, and how many of them are sockets; both -1
    // when they cannot be read.
    struct OpenFiles
    {
        int all = -1;
        int sockets = -1;
    };
    OpenFiles openFiles() const;
    std::int64_t rssKb() const;
    // Bytes the system holds that the server sent on its connections to
    // `port` and its clients have not acknowledged (the send queues, from
    // /proc/net/tcp of this network namespace); -1 when it cannot be read.
    static std::int64_t sendQueuedBytes(unsigned port);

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
