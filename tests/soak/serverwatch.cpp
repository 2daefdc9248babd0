/*
 * Reads the process's memory and descriptor table afresh on each question; only the peak is
 * remembered, and it moves only when the caller's loop calls sample.
 */
#include "tests/soak/serverwatch.h"

#include "bench/loadgen/procstats.h"

#include <algorithm>
#include <climits>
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
    // From here 0 means none are open, while the -1 returned above means the directory could not
    // be read.
    OpenFiles open{0, 0};
    char target[PATH_MAX];
    while (const dirent *entry = readdir(dir)) {
        // Skips "." and "..", which are not descriptors.
        if (entry->d_name[0] == '.')
            continue;
        ++open.all;
        const std::string link = dirPath + "/" + entry->d_name;
        // A socket's entry is a link to text such as "socket:[12345]".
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

void ServerWatch::sample(std::int64_t nowNs)
{
    if (nowNs - m_lastSampleNs < kSampleIntervalNs)
        return;
    m_lastSampleNs = nowNs;
    m_peakRssKb = std::max(m_peakRssKb, rssKb());
}
