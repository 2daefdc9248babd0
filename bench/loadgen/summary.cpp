/*
 * Turns the key=value lines printed by many benchmark runs into one report and an exit code. The
 * results are first gathered into a table that holds, for a server and scenario, the values of
 * every repeat; each later lookup goes through that table and yields a median or nothing. The
 * printed figures and the goals therefore rest on the same medians, and a value that was not
 * measured drops its row, ratio or goal instead of counting as zero. The figures come first, then
 * the goals, whose outcomes build up the closing summary line and the returned status.
 */
#include "bench/loadgen/summary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// The goals the servers are held to.
constexpr double kMaxBytesPerClient = 10 * 1024; // RSS growth per named client
constexpr double kMaxBurstOverIdeal = 1.05;      // burst time over the pacing ideal
// Server CPU per delivered line. In the fan-out, over the bare relay's in
// the same run: the relay pays what the system costs any server of this
// protocol under that load (a paced send per client and line, the wake-ups
// between), so what is left is what the server adds. In the burst, where
// the relay is not measured, over the cost of one small loopback send: the
// protocol has no framing, so every delivered line needs a send of its own.
constexpr double kMaxFanoutCpuOverRelay = 1.10;
constexpr double kMaxBurstCpuOverFloor = 1.3;
// The window's fan-out p99 over the bare core's in the same run.
constexpr double kMaxWindowOverCore = 1.15;

// The Parlino servers measured, in the order they are shown.
const char *const kParlinoServers[] = {"parlino-server", "parlino-serverd", "parlino-core"};
// Only this server is held to the window goal; the p99 of the one below is what it is compared
// with.
const char *const kWindowed = "parlino-server";
const char *const kBareCore = "parlino-core";
// The least any server of this protocol spends per line (fan-out only): it
// does nothing but relay each line, one send per client, paced.
const char *const kBareRelay = "bare-relay";

using Figures = std::map<std::string, std::vector<double>>;
// (server, scenario) -> figure name -> values of every repeat
using Table = std::map<std::pair<std::string, std::string>, Figures>;

// Takes its vector by value because it sorts it, so the table keeps its order. It must not be
// empty: the even branch would index before the start, and figure() checks for that first. Values
// 3, 1, 2 give 2; values 4, 1, 3, 2 give (2 + 3) / 2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A missing row and a missing figure look the same to the caller: both give nullopt. It uses find
// rather than operator[], since the table is const and a lookup must not create rows.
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

// Returns an empty string when either side is missing or the divisor is not positive, so callers
// can append the result to a line without checking. With ours 3.0 and theirs 2.0 the text starts
// with "  1.50x"; the leading spaces separate it from what stands before it.
std::string ratio(std::optional<double> ours, std::optional<double> theirs, const char *what)
{
    if (!ours || !theirs || *theirs <= 0)
        return "";
    char text[96];
    std::snprintf(text, sizeof text, "  %.2fx %s", *ours / *theirs, what);
    return text;
}

std::string verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

std::vector<std::string> splitList(const std::string &list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    // Empty items are dropped, so "a,,b" gives a and b, and a trailing comma adds no nameless
    // server.
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Lines that start with neither prefix are skipped, so other output may be mixed into the file. A
// file that cannot be opened reads as no lines and gives an empty table, which summarize() reports
// with status 2.
Table readResults(const std::string &resultsFile, std::vector<std::string> &loadLines)
{
    std::ifstream in(resultsFile);
    Table table;
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // the 5 and the 7 below are the lengths of the two prefixes, space included.
        if (line.rfind("LOAD ", 0) == 0)
            loadLines.push_back(line.substr(5));
        if (line.rfind("RESULT ", 0) != 0)
            continue;
        std::istringstream words(line.substr(7));
        std::map<std::string, std::string> kv;
        for (std::string w; words >> w;) {
            // The first equals sign splits the word, so any later one stays in the value. A word
            // without one is ignored, and a key given twice on a line keeps its last value.
            const std::size_t eq = w.find('=');
            if (eq != std::string::npos)
                kv[w.substr(0, eq)] = w.substr(eq + 1);
        }
        // Repeats of the same server and scenario land in the same row, where each adds one more
        // value to its figures.
        Figures &f = table[{kv["server"], kv["scenario"]}];
        for (const auto &[k, v] : kv) {
            char *end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // Only a value that is a number to its last character is kept: 12.5 goes in, 12ms does
            // not, and neither do names such as that of the server. The empty check is needed
            // because strtod stops at the terminator of an empty string too, which would otherwise
            // count as 0.
            if (end && *end == '\0' && !v.empty())
                f[k].push_back(d);
        }
    }
    return table;
}

} // namespace

int summarize(const std::string &resultsFile, const std::string &yardstickList)
{
    std::vector<std::string> loadLines;
    const Table table = readResults(resultsFile, loadLines);
    if (table.empty()) {
        std::printf("No results in %s.\n", resultsFile.c_str());
        return 2;
    }
    const std::vector<std::string> yardsticks = splitList(yardstickList);
    const auto fig = [&](const std::string &server, const char *scenario, const char *name) {
        return figure(table, server, scenario, name);
    };
    // The best yardstick of a figure where lower is better.
    const auto bestYardstick = [&](const char *scenario, const char *name) {
        // The figure and its owner are set together. Strictly less means that on a tie the
        // yardstick listed first keeps the place. If none has the figure, best stays empty, and so
        // ratio() never prints the empty name.
        std::optional<double> best;
        std::string who;
        for (const std::string &y : yardsticks)
            if (const std::optional<double> v = fig(y, scenario, name); v && (!best || *v < *best)) {
                best = v;
                who = y;
            }
        return std::pair{best, who};
    };
    // The send floor is stored like any other result, under the server name "kernel" and the
    // scenario "floor", so it is also a median over repeats.
    const std::optional<double> floorNs = fig("kernel", "floor", "cpu_ns_per_send");
    const std::optional<double> relayNs = fig(kBareRelay, "fanout", "cpu_ns_per_line");

    std::vector<std::string> servers(std::begin(kParlinoServers), std::end(kParlinoServers));
    servers.insert(servers.end(), yardsticks.begin(), yardsticks.end());
    servers.push_back(kBareRelay);
    // The scale changes only the printed number. Ratios are taken on the unscaled values, which is
    // why cpu_ns_per_line can be shown in us and still be divided by the floor and relay figures
    // in ns.
    const auto block = [&](const char *title, const char *scenario, const char *name, const char *unit, double scale,
                           const char *format, bool againstFloor = false) {
        std::printf("%s\n", title);
        const auto [best, bestName] = bestYardstick(scenario, name);
        const std::string against = "best IRC server (" + bestName + ")";
        // relayNs is a fan-out figure, so a burst row must not be set against it.
        const bool againstRelay = againstFloor && std::string(scenario) == "fanout";
        for (const std::string &server : servers) {
            const std::optional<double> v = fig(server, scenario, name);
            if (!v)
                continue;
            char text[96];
            std::snprintf(text, sizeof text, format, *v * scale);
            // The bare relay counts as a yardstick here, so neither it nor the IRC servers get a
            // ratio to the best IRC server.
            const bool isYardstick =
                server == kBareRelay || std::find(yardsticks.begin(), yardsticks.end(), server) != yardsticks.end();
            std::printf("  %-15s %12s %-8s%s%s%s\n", server.c_str(), text, unit,
                        isYardstick ? "" : ratio(v, best, against.c_str()).c_str(),
                        againstFloor ? ratio(v, floorNs, "the send floor").c_str() : "",
                        againstRelay && server != kBareRelay ? ratio(v, relayNs, "the bare relay").c_str() : "");
        }
    };

    std::printf("\n== Figures: median of every repeat; every server ran in the same run ==\n");
    // Scales turn stored units into shown ones: bytes to KB here (10240 prints as 10.00), KB to MB
    // in the next block, and ns to us for CPU.
    block("Memory: server RSS growth per named client, 0 to all clients", "fanout", "per_client_b", "KB", 1.0 / 1024,
          "%.2f");
    block("Memory: RSS with every client named", "fanout", "rss_kb", "MB", 1.0 / 1024, "%.1f");
    block("Fan-out: one line to every client, time until the last has it, p99", "fanout", "p99_ms", "ms", 1, "%.2f");
    block("Fan-out: the same, median line", "fanout", "p50_ms", "ms", 1, "%.2f");
    block("Fan-out: server CPU per delivered line", "fanout", "cpu_ns_per_line", "us", 1e-3, "%.3f", true);
    block("Burst: all lines to every client, total time", "burst", "total_ms", "ms", 1, "%.1f");
    block("Burst: server CPU per delivered line", "burst", "cpu_ns_per_line", "us", 1e-3, "%.3f", true);
    block("Faults seen by the clients (joined, cut, duplicate, out of order, missing)", "burst", "faults", "", 1,
          "%.0f");
    const std::optional<double> syscallNs = fig("kernel", "floor", "syscall_ns");
    if (floorNs && syscallNs)
        std::printf("Floor: one small loopback TCP send costs this machine %.3f us of CPU (a trivial system call "
                    "%.3f us); every delivered line costs a server at least one\n",
                    *floorNs / 1000, *syscallNs / 1000);
    if (relayNs)
        std::printf("Bare relay: a server that does nothing but relay each line, one paced send per client, "
                    "spends %.3f us per delivered line in the fan-out%s\n",
                    *relayNs / 1000, ratio(relayNs, floorNs, "the send floor").c_str());
    for (const std::string &load : loadLines)
        std::printf("Machine load (1, 5, 15 min) %s\n", load.c_str());

    bool allMet = true;
    // Counts servers that had figures to judge, not goals; it tells "nothing measured" apart from
    // "all goals met", as allMet starts out true.
    int judged = 0;
    std::string summary;
    const auto judge = [&](const char *server, bool met, const std::string &detail, const std::string &brief) {
        // One miss keeps allMet false for good, yet later goals are still judged and printed. The
        // detail goes out at once, while the brief form waits in summary for the last line.
        allMet &= met;
        std::printf("  %-15s %s: %s\n", server, detail.c_str(), verdict(met).c_str());
        summary += (summary.empty() ? "" : "; ") + std::string(server) + " " + brief + (met ? "" : " (MISSED)");
    };
    // Returns its own string, so two results can be passed to one judge() call. Text beyond 255
    // characters is cut.
    const auto format = [](const char *pattern, auto... values) {
        char text[256];
        std::snprintf(text, sizeof text, pattern, values...);
        return std::string(text);
    };
    std::printf("\nGoals\n");
    const auto [bestP99, bestP99Name] = bestYardstick("fanout", "p99_ms");
    const std::optional<double> coreP99 = fig(kBareCore, "fanout", "p99_ms");
    for (const char *server : kParlinoServers) {
        const std::optional<double> perClient = fig(server, "fanout", "per_client_b");
        const std::optional<double> p99 = fig(server, "fanout", "p99_ms");
        const std::optional<double> burst = fig(server, "burst", "total_ms");
        const std::optional<double> ideal = fig(server, "burst", "ideal_ms");
        const std::optional<double> faults = fig(server, "burst", "faults");
        const std::optional<double> missing = fig(server, "burst", "missing");
        // A server with neither a memory nor a burst figure is taken as not run. Past this point
        // each goal is judged only if the figures it compares are present.
        if (!perClient && !burst)
            continue;
        ++judged;
        if (perClient)
            judge(server, *perClient <= kMaxBytesPerClient,
                  format("memory %.2f KB/client <= %.0f KB", *perClient / 1024, kMaxBytesPerClient / 1024),
                  format("%.2f KB/client", *perClient / 1024));
        if (p99 && bestP99)
            judge(server, *p99 <= *bestP99,
                  format("fan-out p99 %.2f ms <= best IRC server (%s) %.2f ms", *p99, bestP99Name.c_str(), *bestP99),
                  format("fan-out p99 %.2f ms (%.2fx best IRC)", *p99, *p99 / *bestP99));
        if (p99 && coreP99 && std::string(server) == kWindowed)
            judge(server, *p99 <= kMaxWindowOverCore * *coreP99,
                  format("fan-out p99 %.2f ms <= %.2f x the bare core's %.2f ms", *p99, kMaxWindowOverCore, *coreP99),
                  format("%.2fx the core's p99", *p99 / *coreP99));
        if (burst && ideal) {
            // An absent count is read as 1, so a burst counts as exact only when both counts were
            // reported and are zero.
            const bool exact = faults.value_or(1) == 0 && missing.value_or(1) == 0;
            // Speed alone is not enough: with an ideal of 2000 ms, a burst of 2100 ms is the
            // slowest that passes, and a single lost or faulty line in the median still misses the
            // goal.
            judge(server, *burst <= kMaxBurstOverIdeal * *ideal && exact,
                  format("burst %.1f ms <= %.2f x %.0f ms, every line once, whole, in order", *burst,
                         kMaxBurstOverIdeal, *ideal),
                  format("burst %.0f ms (%.3fx ideal)", *burst, *burst / *ideal));
        }
        // With the relay at 2000 ns per line the limit is 2200 ns, so 2100 ns is shown as 1.05 x
        // and passes.
        if (const std::optional<double> cpu = fig(server, "fanout", "cpu_ns_per_line"); cpu && relayNs)
            judge(server, *cpu <= kMaxFanoutCpuOverRelay * *relayNs,
                  format("CPU per line (fanout) %.3f us = %.2f x the bare relay's %.3f us <= %.2f x", *cpu / 1000,
                         *cpu / *relayNs, *relayNs / 1000, kMaxFanoutCpuOverRelay),
                  format("CPU fanout %.2fx relay", *cpu / *relayNs));
        // The burst is measured against the send floor instead: at 1000 ns per send, up to 1300 ns
        // per line passes.
        if (const std::optional<double> cpu = fig(server, "burst", "cpu_ns_per_line"); cpu && floorNs)
            judge(server, *cpu <= kMaxBurstCpuOverFloor * *floorNs,
                  format("CPU per line (burst) %.3f us = %.2f x the send floor <= %.1f x", *cpu / 1000, *cpu / *floorNs,
                         kMaxBurstCpuOverFloor),
                  format("CPU burst %.2fx floor", *cpu / *floorNs));
    }
    if (judged == 0) {
        std::printf("\nSUMMARY: no figures of a Parlino server in %s\n", resultsFile.c_str());
        return 2;
    }
    std::printf("\nSUMMARY: %s -- %s\n", allMet ? "all goals met" : "some goals NOT met", summary.c_str());
    return allMet ? 0 : 1;
}
