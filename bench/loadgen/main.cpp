// parlino-loadgen: the load generator of the server benchmarks.
//
// Connects many clients over loopback to a chat server (Parlino, or IRC for
// the yardstick), names them, and measures one scenario: "fanout" (memory
// per client and the time one line takes to reach everybody) or "burst"
// (many lines from several senders, checked line by line). It reads the
// server's memory and CPU from /proc and prints its figures and one
// RESULT line; --summarize turns the RESULT lines of many runs into the
// report.

#include "bench/loadgen/chatwire.h"
#include "bench/loadgen/loadrunner.h"
#include "bench/loadgen/procstats.h"
#include "bench/loadgen/scenarios.h"
#include "bench/loadgen/sendfloor.h"
#include "bench/loadgen/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

// How long the server may take to listen after it was started.
constexpr std::int64_t kListenDeadlineNs = 30'000'000'000;
// How long logging every client in may take.
constexpr std::int64_t kLoginDeadlineNs = 300'000'000'000;
// How long the server may take to send out everything queued at login.
constexpr std::int64_t kQuietDeadlineNs = 180'000'000'000;

struct Options
{
    std::string wire = "parlino";
    std::string server = "server";
    std::string scenario = "fanout";
    unsigned port = 0;
    pid_t pid = 0;
    int clients = 999;
    int lines = 20;
    int senders = 10;
    int loginWindow = 16;
    int settleMs = 1000;
    int quietMs = 300;
    int tickMs = 10;
    std::string summarize;
    int sendFloor = 0; // connections for the send-cost floor; 0: no floor run
    std::string yardstick = "ngircd,inspircd";
};

void usage()
{
    std::fprintf(stderr, "usage: parlino-loadgen --wire parlino|irc --port P --pid PID --server LABEL\n"
                         "                       --scenario fanout|burst [--clients N] [--lines L] [--senders S]\n"
                         "                       [--login-window W] [--settle-ms MS] [--quiet-ms MS] [--tick-ms MS]\n"
                         "       parlino-loadgen --summarize RESULTS_FILE [--yardstick LABEL,LABEL...]\n"
                         "       parlino-loadgen --send-floor CONNECTIONS\n");
}

bool parse(int argc, char **argv, Options &o)
{
    std::map<std::string, std::string> kv;
    // Arguments come in pairs, a --name and its value; a lone name at the end or a word without
    // dashes fails the parse. When a name is repeated, the last value stays.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc)
            return false;
        kv[argv[i] + 2] = argv[i + 1];
        ++i;
    }
    // `out + 0` gives the option's plain value type, int or unsigned, since decltype(out) alone
    // would be a reference. Text that is not a number becomes 0, which the checks for a scenario
    // run refuse for port, pid, clients, lines and senders.
    const auto num = [&](const char *key, auto &out) {
        if (const auto it = kv.find(key); it != kv.end())
            out = decltype(out + 0)(std::strtol(it->second.c_str(), nullptr, 10));
    };
    const auto text = [&](const char *key, std::string &out) {
        if (const auto it = kv.find(key); it != kv.end())
            out = it->second;
    };
    text("wire", o.wire);
    text("server", o.server);
    text("scenario", o.scenario);
    text("summarize", o.summarize);
    text("yardstick", o.yardstick);
    num("port", o.port);
    num("pid", o.pid);
    num("clients", o.clients);
    num("lines", o.lines);
    num("senders", o.senders);
    num("login-window", o.loginWindow);
    num("settle-ms", o.settleMs);
    num("quiet-ms", o.quietMs);
    num("tick-ms", o.tickMs);
    num("send-floor", o.sendFloor);
    // These two modes are handed neither port nor pid, so the checks for a scenario run do not
    // apply.
    if (!o.summarize.empty() || o.sendFloor > 0)
        return true;
    // At least two clients, because on a wire without echo the sender does not hear its own line.
    // Senders stop at 99, as the head of a burst line has two digits for them, and at the number
    // of clients, so that k * clients / senders gives each sender a client of its own. A negative
    // port wraps to a large unsigned value and fails the upper bound.
    return o.port > 0 && o.port < 65536 && o.pid > 0 && o.clients >= 2 && o.lines > 0 && o.senders > 0
           && o.senders <= 99 && o.senders <= o.clients && (o.scenario == "fanout" || o.scenario == "burst")
           && (o.wire == "parlino" || o.wire == "irc");
}

// Nearest rank: of 20 samples the 99th percentile is the largest.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For 20 samples p50 gives rank 10, v[9], and p99 gives ceil(19.8) = 20, v[19]. p = 0 gives
    // rank 0, lifted to 1 below, which is the smallest sample.
    const std::size_t rank = std::size_t(std::ceil(p / 100 * double(v.size())));
    return v[std::max<std::size_t>(rank, 1) - 1];
}

// Prints the line that takes the place of RESULT and returns the exit status, so main() can end
// with it. Status 2 is kept for bad arguments.
int fail(const Options &o, const std::string &why)
{
    std::printf("FAILED server=%s scenario=%s: %s\n", o.server.c_str(), o.scenario.c_str(), why.c_str());
    return 1;
}

} // namespace

// Runs one of three modes: the summary, the send floor or a scenario. A scenario run has a fixed
// order: wait for the server to listen, sample it idle, log the clients in, wait for quiet, sample
// again, then measure. Memory per client is the difference of the two samples, and login traffic
// still on its way would mix with the measured lines.
int main(int argc, char **argv)
{
    // Line by line, so a script can follow the run as it goes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    if (!o.summarize.empty())
        return summarize(o.summarize, o.yardstick);
    if (o.sendFloor > 0) {
        // Rounds enough for a steady figure, few enough to take a second.
        constexpr int kFloorRounds = 50;
        const SendFloor f = measureSendFloor(o.sendFloor, kFloorRounds);
        if (!f.ok) {
            std::printf("FAILED server=kernel scenario=floor: could not open %d loopback connections\n", o.sendFloor);
            return 1;
        }
        std::printf("[kernel] one loopback send to each of %d connections: %.3f us CPU per send; "
                    "a trivial system call: %.3f us\n",
                    o.sendFloor, f.cpuNsPerSend / 1000, f.syscallNs / 1000);
        std::printf("RESULT server=kernel scenario=floor connections=%d cpu_ns_per_send=%.1f syscall_ns=%.1f\n",
                    o.sendFloor, f.cpuNsPerSend, f.syscallNs);
        return 0;
    }

    // parse() lets only two names through here, so anything but irc is parlino. The runner keeps a
    // reference to the wire, which therefore has to outlive it.
    const std::unique_ptr<ChatWire> wire = o.wire == "irc" ? makeIrcWire() : makeParlinoWire();
    const char *tag = o.server.c_str();

    const std::int64_t listenBy = nowNs() + kListenDeadlineNs;
    while (!isListening(o.port)) {
        // A failed sample means the process is gone or unreadable, so a server that died at start
        // ends the wait early instead of after 30 s.
        if (nowNs() > listenBy || !sampleProcess(o.pid).ok)
            return fail(o, "the server never listened on port " + std::to_string(o.port));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(o.settleMs));
    // The baseline for memory per client, so it has to be taken before the first client connects.
    const ProcessSample idle = sampleProcess(o.pid);
    if (!idle.ok)
        return fail(o, "cannot read /proc of pid " + std::to_string(o.pid));

    LoadRunner runner(*wire, o.port);
    const std::int64_t loginStart = nowNs();
    if (!runner.logIn(o.clients, o.loginWindow, loginStart + kLoginDeadlineNs))
        return fail(o, runner.error());
    const double loginS = double(nowNs() - loginStart) / 1e9;
    if (!runner.waitQuiet(o.quietMs, nowNs() + kQuietDeadlineNs))
        return fail(o, runner.error());
    // Counted from loginStart as well, so it includes the login and the closing stretch of silence
    // that waitQuiet() needs.
    const double quietS = double(nowNs() - loginStart) / 1e9;
    const ProcessSample named = sampleProcess(o.pid);
    // RSS is in kB: growth of 3996 kB over 999 clients is 3996 * 1024 / 999 = 4096 bytes each.
    const double perClient = double(named.rssKb - idle.rssKb) * 1024 / o.clients;
    std::printf("[%s] %d clients named in %.1f s, all queued lines out after %.1f s\n", tag, o.clients, loginS, quietS);
    std::printf("[%s] RSS %.1f MB idle, %.1f MB with %d named clients: %.0f bytes per client\n", tag,
                double(idle.rssKb) / 1024, double(named.rssKb) / 1024, o.clients, perClient);

    // Filled in the scenario's branch but printed after the fault samples, so RESULT follows the
    // scenario's readable figures.
    char result[1024];
    std::vector<std::string> faults;
    if (o.scenario == "fanout") {
        const FanoutFigures f = runFanout(runner, *wire, o.pid, o.lines);
        // The runner's error is looked at first: a lost connection can also leave deliveries
        // missing, and the error names the cause.
        if (!runner.error().empty())
            return fail(o, runner.error());
        if (f.missing > 0)
            return fail(o, std::to_string(f.missing) + " deliveries of a fan-out line never came");
        const double p50 = percentile(f.latenciesMs, 50), p99 = percentile(f.latenciesMs, 99);
        // Cost per delivery, not per line sent: 20 lines that each reach 999 clients are 19980
        // deliveries, so 39.96 ms of CPU gives 2000 ns, printed as 2.000 us. With no deliveries it
        // is 0, which avoids dividing by zero.
        const double cpuPerLine = f.delivered ? double(f.cpuNs) / double(f.delivered) : 0;
        std::printf("[%s] fan-out of %d lines to %d clients: p50 %.2f ms, p99 %.2f ms, min %.2f ms\n", tag, o.lines,
                    o.clients, p50, p99, percentile(f.latenciesMs, 0));
        std::printf("[%s] server CPU %.1f ms (%lld ticks) for %lld delivered lines: %.3f us per line; %lld faults\n",
                    tag, double(f.cpuNs) / 1e6, (long long)f.cpuTicks, (long long)f.delivered, cpuPerLine / 1000,
                    (long long)f.faults);
        std::snprintf(result, sizeof result,
                      "RESULT server=%s scenario=fanout clients=%d lines=%d login_s=%.2f rss0_kb=%lld rss_kb=%lld "
                      "per_client_b=%.0f p50_ms=%.3f p99_ms=%.3f delivered=%lld cpu_ns=%lld cpu_ticks=%lld "
                      "cpu_ns_per_line=%.1f faults=%lld missing=%lld",
                      tag, o.clients, o.lines, loginS, (long long)idle.rssKb, (long long)named.rssKb, perClient, p50,
                      p99, (long long)f.delivered, (long long)f.cpuNs, (long long)f.cpuTicks, cpuPerLine,
                      (long long)f.faults, (long long)f.missing);
        faults = f.faultSamples;
    } else {
        // Unlike a fan-out, a burst with missing lines still yields a RESULT; the count goes into
        // it.
        const BurstFigures f = runBurst(runner, *wire, o.pid, o.senders, o.lines);
        if (!runner.error().empty())
            return fail(o, runner.error());
        // The time the lines would take at one per tick: 20 lines at 10 ms make 200 ms, so a burst
        // of 250 ms prints 1.250x.
        const double ideal = double(o.lines) * o.tickMs;
        const double cpuPerLine = f.delivered ? double(f.cpuNs) / double(f.delivered) : 0;
        std::printf("[%s] burst of %d lines from %d senders to %d clients: %.1f ms (pacing ideal %.0f ms, %.3fx)\n",
                    tag, o.lines, o.senders, o.clients, f.totalMs, ideal, f.totalMs / ideal);
        std::printf("[%s] %lld lines delivered, %lld missing, %lld faults (joined, cut, duplicate, out of order)\n",
                    tag, (long long)f.delivered, (long long)f.missing, (long long)f.faults);
        std::printf("[%s] server CPU %.1f ms (%lld ticks): %.3f us per delivered line\n", tag, double(f.cpuNs) / 1e6,
                    (long long)f.cpuTicks, cpuPerLine / 1000);
        std::snprintf(result, sizeof result,
                      "RESULT server=%s scenario=burst clients=%d lines=%d senders=%d rss_kb=%lld total_ms=%.2f "
                      "ideal_ms=%.0f delivered=%lld cpu_ns=%lld cpu_ticks=%lld cpu_ns_per_line=%.1f faults=%lld "
                      "missing=%lld",
                      tag, o.clients, o.lines, o.senders, (long long)named.rssKb, f.totalMs, ideal,
                      (long long)f.delivered, (long long)f.cpuNs, (long long)f.cpuTicks, cpuPerLine,
                      (long long)f.faults, (long long)f.missing);
        faults = f.faultSamples;
    }
    for (const std::string &sample : faults)
        std::printf("[%s] fault: \"%s\"\n", tag, sample.c_str());
    std::printf("%s\n", result);
    // Chat that came before its client was in or while no handler was set; the scenario's own
    // counts leave it out.
    if (runner.strayMessages() > 0)
        std::printf("[%s] note: %lld chat messages arrived outside a scenario\n", tag,
                    (long long)runner.strayMessages());
    return 0;
}
