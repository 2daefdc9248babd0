#include "bench/loadgen/summary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// The goals the server core is held to.
constexpr double kMaxBytesPerClient = 10 * 1024; // RSS growth per named client
constexpr double kMaxBurstOverIdeal = 1.05;      // burst time over the pacing ideal
constexpr double kMaxCpuNsPerLine = 2000;        // server CPU per delivered line

// The Parlino servers measured, in the order they are shown.
const char *const kParlinoServers[] = {"parlino-server", "parlino-serverd", "parlino-core"};

using Figures = std::map<std::string, std::vector<double>>;
// (server, scenario) -> figure name -> values of every repeat
using Table = std::map<std::pair<std::string, std::string>, Figures>;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<double> figure(const Table &t, const std::string &server, const std::string &scenario,
                             const std::string &name)
{
    const auto row = t.find({server, scenario});
    if (row == t.end())
        return std::nullopt;
    const auto values = row->second.find(name);
    if (values == row->second.end() || values->second.empty())
        return std::nullopt;
    return median(values->second);
}

std::string ratio(std::optional<double> ours, std::optional<double> theirs)
{
    if (!ours || !theirs || *theirs <= 0)
        return "  (no ratio)";
    char text[64];
    std::snprintf(text, sizeof text, "  %.2fx the yardstick", *ours / *theirs);
    return text;
}

std::string verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

int summarize(const std::string &resultsFile, const std::string &yardstick)
{
    std::ifstream in(resultsFile);
    Table table;
    int runs = 0;
    std::vector<std::string> loadLines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("LOAD ", 0) == 0)
            loadLines.push_back(line.substr(5));
        if (line.rfind("RESULT ", 0) != 0)
            continue;
        std::istringstream words(line.substr(7));
        std::map<std::string, std::string> kv;
        for (std::string w; words >> w;) {
            const std::size_t eq = w.find('=');
            if (eq != std::string::npos)
                kv[w.substr(0, eq)] = w.substr(eq + 1);
        }
        Figures &f = table[{kv["server"], kv["scenario"]}];
        for (const auto &[k, v] : kv) {
            char *end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            if (end && *end == '\0' && !v.empty())
                f[k].push_back(d);
        }
        ++runs;
    }
    if (runs == 0) {
        std::printf("No results in %s.\n", resultsFile.c_str());
        return 2;
    }

    const auto show = [&](const char *server, const std::string &scenario, const char *name, const char *unit,
                          double scale, const char *format) {
        const std::optional<double> v = figure(table, server, scenario, name);
        if (!v)
            return;
        char text[96];
        std::snprintf(text, sizeof text, format, *v * scale);
        const std::optional<double> y = figure(table, yardstick, scenario, name);
        std::printf("  %-15s %12s %-8s%s\n", server, text, unit,
                    std::string(server) == yardstick ? "" : ratio(v, y).c_str());
    };
    const auto block = [&](const char *title, const std::string &scenario, const char *name, const char *unit,
                           double scale, const char *format) {
        std::printf("%s\n", title);
        for (const char *s : kParlinoServers)
            show(s, scenario, name, unit, scale, format);
        show(yardstick.c_str(), scenario, name, unit, scale, format);
    };

    std::printf("\n== Figures: median of every repeat; the yardstick (%s) ran in the same run ==\n", yardstick.c_str());
    block("Memory: server RSS growth per named client, 0 to all clients", "fanout", "per_client_b", "KB", 1.0 / 1024,
          "%.2f");
    block("Memory: RSS with every client named", "fanout", "rss_kb", "MB", 1.0 / 1024, "%.1f");
    block("Fan-out: one line to every client, time until the last has it, p99", "fanout", "p99_ms", "ms", 1, "%.2f");
    block("Fan-out: the same, median line", "fanout", "p50_ms", "ms", 1, "%.2f");
    block("Fan-out: server CPU per delivered line", "fanout", "cpu_ns_per_line", "us", 1e-3, "%.3f");
    block("Burst: all lines to every client, total time", "burst", "total_ms", "ms", 1, "%.1f");
    block("Burst: server CPU per delivered line", "burst", "cpu_ns_per_line", "us", 1e-3, "%.3f");
    block("Faults seen by the clients (joined, cut, duplicate, out of order, missing)", "burst", "faults", "", 1,
          "%.0f");
    const std::optional<double> floorNs = figure(table, "kernel", "floor", "cpu_ns_per_send");
    const std::optional<double> syscallNs = figure(table, "kernel", "floor", "syscall_ns");
    if (floorNs && syscallNs)
        std::printf("Floor: one small loopback TCP send costs this machine %.3f us of CPU (a trivial system call "
                    "%.3f us); every delivered line costs a server at least one\n",
                    *floorNs / 1000, *syscallNs / 1000);
    for (const std::string &load : loadLines)
        std::printf("Machine load (1, 5, 15 min) %s\n", load.c_str());

    // The goals, judged on the program itself where it was measured, else
    // on the headless core.
    bool allMet = true;
    int judged = 0;
    std::string summary;
    const auto add = [&](const std::string &part) { summary += (summary.empty() ? "" : "; ") + part; };
    std::printf("\nGoals\n");
    for (const char *server : kParlinoServers) {
        const std::optional<double> perClient = figure(table, server, "fanout", "per_client_b");
        const std::optional<double> p99 = figure(table, server, "fanout", "p99_ms");
        const std::optional<double> yP99 = figure(table, yardstick, "fanout", "p99_ms");
        const std::optional<double> burst = figure(table, server, "burst", "total_ms");
        const std::optional<double> ideal = figure(table, server, "burst", "ideal_ms");
        const std::optional<double> faults = figure(table, server, "burst", "faults");
        const std::optional<double> missing = figure(table, server, "burst", "missing");
        const std::optional<double> cpuFan = figure(table, server, "fanout", "cpu_ns_per_line");
        const std::optional<double> cpuBurst = figure(table, server, "burst", "cpu_ns_per_line");
        if (!perClient && !burst)
            continue;
        ++judged;
        char line[512];
        if (perClient) {
            const bool met = *perClient <= kMaxBytesPerClient;
            allMet &= met;
            std::printf("  %-15s memory %.2f KB/client <= %.0f KB: %s\n", server, *perClient / 1024,
                        kMaxBytesPerClient / 1024, verdict(met).c_str());
            std::snprintf(line, sizeof line, "%s %.2f KB/client%s", server, *perClient / 1024, met ? "" : " (MISSED)");
            add(line);
        }
        if (p99 && yP99) {
            const bool met = *p99 <= *yP99;
            allMet &= met;
            std::printf("  %-15s fan-out p99 %.2f ms <= yardstick %.2f ms: %s\n", server, *p99, *yP99,
                        verdict(met).c_str());
            std::snprintf(line, sizeof line, "fan-out p99 %.1f ms (%.2fx)%s", *p99, *p99 / *yP99,
                          met ? "" : " (MISSED)");
            add(line);
        }
        if (burst && ideal) {
            const bool exact = faults.value_or(1) == 0 && missing.value_or(1) == 0;
            const bool met = *burst <= kMaxBurstOverIdeal * *ideal && exact;
            allMet &= met;
            std::printf("  %-15s burst %.1f ms <= %.2f x %.0f ms, every line once, whole, in order: %s\n", server,
                        *burst, kMaxBurstOverIdeal, *ideal, verdict(met).c_str());
            std::snprintf(line, sizeof line, "burst %.0f ms (%.3fx ideal)%s", *burst, *burst / *ideal,
                          met ? "" : " (MISSED)");
            add(line);
        }
        for (const auto &[what, cpu] : {std::pair{"fan-out", cpuFan}, std::pair{"burst", cpuBurst}}) {
            if (!cpu)
                continue;
            const bool met = *cpu <= kMaxCpuNsPerLine;
            allMet &= met;
            std::printf("  %-15s CPU per line (%s) %.3f us <= %.1f us: %s\n", server, what, *cpu / 1000,
                        kMaxCpuNsPerLine / 1000, verdict(met).c_str());
            std::snprintf(line, sizeof line, "CPU %s %.2f us/line%s", what, *cpu / 1000, met ? "" : " (MISSED)");
            add(line);
        }
    }
    if (judged == 0) {
        std::printf("\nSUMMARY: no figures of a Parlino server in %s\n", resultsFile.c_str());
        return 2;
    }
    std::printf("\nSUMMARY: %s -- %s\n", allMet ? "all goals met" : "some goals NOT met", summary.c_str());
    return allMet ? 0 : 1;
}
