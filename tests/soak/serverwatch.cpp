/*
 * Answers questions about one process by reading /proc afresh on each call, so nothing stays open
 * between calls. The one function here that keeps state is the periodic sampler: called from a
 * loop, it returns at once until its interval has passed, then folds the current memory reading
 * into the peak.
 */
#include "tests/soak/serverwatch.h"

#include "bench/loadgen/procstats.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

// Memory is read this often during a run: often enough for a peak, rarely
// enough to cost the server nothing.
constexpr std::int64_t kSampleIntervalNs = 100'000'000;

} // namespace

bool ServerWatch::alive() const
{
    return sampleProcess(m_pid).ok;
}

ServerWatch::OpenFiles ServerWatch::openFiles() const
{
    const std::string dirPath = "/proc/" + std::to_string(m_pid) + "/fd";
    DIR *dir = opendir(dirPath.c_str());
    if (!dir)
        return {};
    // Counting starts from zero only once the directory is open, which keeps -1 for a process
    // whose files cannot be read.
    OpenFiles open{0, 0};
    char target[PATH_MAX];
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        ++open.all;
        const std::string link = dirPath + "/" + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++open.sockets;
    }
    closedir(dir);
    return open;
}

std::int64_t ServerWatch::rssKb() const
{
    return sampleProcess(m_pid).rssKb;
}

std::int64_t ServerWatch::sendQueuedBytes(unsigned port)
{
    FILE *table = std::fopen("/proc/net/tcp", "r");
    if (!table)
        return -1;
    constexpr unsigned kEstablished = 1;
    std::int64_t total = 0;
    char line[512];
    // sl local_address rem_address st tx_queue:rx_queue ...
    while (std::fgets(line, sizeof line, table)) {
        unsigned localPort = 0, state = 0;
        unsigned long txQueue = 0, rxQueue = 0;
        // The numbers are hexadecimal: port 8080 stands as 1F90. Skipped fields do not count
        // towards the 4, and the heading line fails the match. Comparing the local port picks the
        // server's end of a connection, not the client's.
        if (std::sscanf(line, " %*u: %*8x:%x %*8x:%*x %x %lx:%lx", &localPort, &state, &txQueue, &rxQueue) == 4
            && localPort == port && state == kEstablished)
            total += std::int64_t(txQueue);
    }
    std::fclose(table);
    return total;
}

void ServerWatch::sample(std::int64_t nowNs)
{
    if (nowNs - m_lastSampleNs < kSampleIntervalNs)
        return;
    m_lastSampleNs = nowNs;
    m_peakRssKb = std::max(m_peakRssKb, rssKb());
}
