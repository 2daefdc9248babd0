/*
 * Reads a process's memory and CPU time and a port's listening state out of /proc, and supplies
 * the clock for all timing here. sampleProcess() joins three sources, with threadRunTimeNs()
 * adding the nanosecond figure, and sets ok only at its end, so the other fields count only when
 * ok is true.
 */
#include "bench/loadgen/procstats.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// At 100 ticks per second this is 10,000,000 ns, which is also the fallback when sysconf() has no
// answer.
std::int64_t nsPerClockTick()
{
    const long hz = sysconf(_SC_CLK_TCK);
    return hz > 0 ? 1'000'000'000 / hz : 10'000'000;
}

namespace {

// Sums the first number of each thread's schedstat, its time on a CPU. A thread that ends before
// its file is opened adds nothing; -1 means the task directory could not be opened.
std::int64_t threadRunTimeNs(pid_t pid)
{
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(taskDir.c_str());
    if (!dir)
        return -1;
    std::int64_t total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(taskDir + "/" + entry->d_name + "/schedstat");
        long long runNs = 0;
        if (in >> runNs)
            total += runNs;
    }
    closedir(dir);
    return total;
}

} // namespace

ProcessSample sampleProcess(pid_t pid)
{
    ProcessSample s;
    const std::string base = "/proc/" + std::to_string(pid);

    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssKb = std::stoll(line.substr(6));
    }

    std::ifstream statFile(base + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    // The command name may hold spaces; the fields after its ")" are fixed.
    const std::size_t close = stat.rfind(')');
    // Without a VmRSS line rssKb is still 0, as for a process that has gone, and ok stays false.
    if (close == std::string::npos || s.rssKb == 0)
        return s;
    // `42 (my srv) S 1` is cut to `S 1`, so counting starts at field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 3 is the state; utime and stime are fields 14 and 15.
    long long utime = 0, stime = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::stoll(field);
        else if (n == 15)
            stime = std::stoll(field);
    }
    s.cpuTicks = utime + stime;
    s.cpuNs = threadRunTimeNs(pid);
    s.ok = s.cpuNs >= 0;
    return s;
}

bool isListening(unsigned port)
{
    char wanted[8];
    // Local addresses in these tables end in the port as four hex digits: 6667 becomes `:1A0B`,
    // the five characters compared below.
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line); // header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // State 0A is LISTEN.
            if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
                return true;
        }
    }
    return false;
}
