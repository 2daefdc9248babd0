/*
 * Drives a running server through many short logins and compares its state before and after. A
 * probe client stays connected from first to last, so the baseline and the later count of open
 * files both include it, and it is the one that reads the list of users. The cycles run in one
 * event loop: the login handler resets a client when its cycle is done, and the condition polled
 * by the runner restarts closed clients until enough cycles have started. Then newcomers join one
 * after another to time the welcome and to show which slots are given out. Failed requirements are
 * collected in the verdict, which gives the return value.
 */
#include "tests/soak/churn.h"

#include "bench/loadgen/procstats.h"
#include "tests/soak/namesprobe.h"
#include "tests/soak/serverwatch.h"
#include "tests/soak/soakreport.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

// How long the whole churn may take before it counts as failed.
constexpr std::int64_t kChurnDeadlineNs = 300'000'000'000;
// How long one login may take.
constexpr std::int64_t kLoginDeadlineNs = 15'000'000'000;
// How long the server may take to handle the last leaves and answer.
constexpr std::int64_t kSettleDeadlineNs = 30'000'000'000;
// Quiet before the open files are counted: sockets closed late are gone.
constexpr int kQuietMs = 500;
// A newcomer after the churn is welcomed within this.
constexpr double kWelcomeBoundMs = 100;

// What the login handler needs to know about the cycle a client is in; it is overwritten when the
// same client starts its next one.
struct Cycle
{
    int number = 0;
    bool unnamed = false;
    std::int64_t connectAtNs = 0;
};

// Pads to at least four digits: 7 gives "c0007" and 12345 gives "c12345". Sixteen bytes hold any
// int with the letter and the terminator.
std::string cycleName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "c%04d", number);
    return name;
}

} // namespace

int runChurn(const SoakTarget &target, const ChurnOptions &options)
{
    const char *tag = target.label.c_str();
    Verdict verdict(target.label);
    ServerWatch server(target.pid);
    LoadRunner runner(target.wire.wire(), target.port);

    // This reference is used to the end of the run while more clients are added, so the runner
    // must keep existing clients in place.
    LoadClient &probeClient = runner.addClient("probe");
    NamesProbe probe(runner, target.wire, probeClient);
    int unexpectedEnds = 0;
    std::string firstUnexpected;
    runner.setHandler([&](LoadClient &c, const ChatWire::Message &m, std::int64_t at) {
        if (&c == &probeClient)
            probe.offer(m, at);
    });
    // Only the first end is described, with at most 40 bytes of a refusal's text; later ones just
    // raise the count.
    runner.setEndHandler([&](LoadClient &c, LoadRunner::End how, std::string_view message, std::int64_t) {
        if (++unexpectedEnds == 1)
            firstUnexpected = c.name
                              + (how == LoadRunner::End::Refused ? " refused: " + std::string(message.substr(0, 40))
                                                                 : std::string(" closed by the server"));
    });
    // Without the probe nobody could read the list of users, so this failure ends the run at once.
    if (!runner.runUntil([&] { return probeClient.login == LoadClient::Login::In; }, nowNs() + kLoginDeadlineNs)) {
        verdict.require(false, "the probe never got in: " + runner.error());
        return verdict.finish("churn");
    }
    // The baseline is taken with the probe already in; taken earlier, it would lack the probe's
    // own connection and the equality checked later could not hold.
    runner.waitQuiet(kQuietMs, nowNs() + kSettleDeadlineNs);
    const ServerWatch::OpenFiles openBefore = server.openFiles();
    const int filesBefore = openBefore.all;
    const int socketsBefore = openBefore.sockets;
    const std::int64_t rssBefore = server.rssKb();

    // The churn: every client that ends starts the next cycle.
    const int unnamedCycles = options.unnamedEvery > 0 ? options.cycles / options.unnamedEvery : 0;
    // options.cycles counts named cycles only: 1000 of them with unnamedEvery 10 add 100 unnamed
    // ones, 1100 in all.
    const int totalCycles = options.cycles + unnamedCycles;
    std::unordered_map<int, Cycle> cycleOf; // by client index
    std::vector<int> churners;
    std::vector<double> welcomeMs;
    // launched numbers the cycles as they start; the other two count those that reached their
    // reset.
    int launched = 0, namedDone = 0, unnamedDone = 0;
    const auto launch = [&](LoadClient *reuse) {
        const int number = launched++;
        Cycle cycle;
        cycle.number = number;
        // With unnamedEvery 10 the remainder is taken by 11, so cycles 10, 21, 32 and so on are
        // unnamed, which agrees with the number worked out above.
        cycle.unnamed = options.unnamedEvery > 0 && number % (options.unnamedEvery + 1) == options.unnamedEvery;
        cycle.connectAtNs = nowNs();
        if (reuse) {
            // Stored before the restart, so that a login event finds the new cycle and its start
            // time. A new client has no index until it is added, so there the entry follows.
            cycleOf[reuse->index] = cycle;
            runner.restart(*reuse, cycleName(number));
        } else {
            LoadClient &c = runner.addClient(cycleName(number));
            cycleOf[c.index] = cycle;
            churners.push_back(c.index);
        }
    };
    runner.setLoginHandler([&](LoadClient &c) {
        const auto it = cycleOf.find(c.index);
        if (it == cycleOf.end())
            return; // the probe, or a newcomer after the churn
        // The welcome is timed for named and unnamed cycles alike, from before the connect. An
        // unnamed cycle ends here; a named one goes on and is reset when the handler is next
        // called for it.
        if (c.login == LoadClient::Login::AwaitUserList) {
            welcomeMs.push_back(double(nowNs() - it->second.connectAtNs) / 1e6);
            if (it->second.unnamed) {
                runner.reset(c);
                ++unnamedDone;
            }
            return;
        }
        runner.reset(c);
        ++namedDone;
    });

    const std::int64_t churnStart = nowNs();
    // With fewer cycles than options.parallel, only as many clients are made as there are cycles.
    for (int i = 0; i < std::min(options.parallel, totalCycles); ++i)
        launch(nullptr);
    // The condition does work of its own: each time it is polled, it restarts closed clients.
    // Cycles are counted as done only in the login handler, so one that the server cuts short
    // keeps the sum below totalCycles.
    const bool churned = runner.runUntil(
        [&] {
            for (int index : churners) {
                LoadClient &c = runner.clients()[std::size_t(index)];
                // Restarting an existing client adds nothing to churners, so the loop over it
                // stays valid. The test on launched keeps the last clients closed once every cycle
                // has been started.
                if (c.login == LoadClient::Login::Closed && launched < totalCycles)
                    launch(&c);
            }
            return namedDone + unnamedDone == totalCycles;
        },
        churnStart + kChurnDeadlineNs);
    const double churnS = double(nowNs() - churnStart) / 1e9;
    // Clients of cycles still open when a run failed go now.
    for (int index : churners)
        runner.reset(runner.clients()[std::size_t(index)]);
    // The login handler stays installed for now; with no entries left, it ignores any event that
    // still comes in.
    cycleOf.clear();

    std::printf("[%s] churn: %d named and %d unnamed cycles, %d at once, in %.1f s (%.0f cycles/s)\n", tag, namedDone,
                unnamedDone, options.parallel, churnS, double(namedDone + unnamedDone) / churnS);
    std::printf("[%s] welcome during the churn: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", tag,
                percentile(welcomeMs, 50), percentile(welcomeMs, 99), percentile(welcomeMs, 100));
    // A requirement that fails here does not stop the run: the leftovers and the newcomers are
    // still measured and printed.
    verdict.require(churned, format("the churn did not finish: %d of %d cycles done %s", namedDone + unnamedDone,
                                    totalCycles, runner.error().c_str()));
    verdict.require(unexpectedEnds == 0, format("%d connections ended by the server during the churn (first: %s)",
                                                unexpectedEnds, firstUnexpected.c_str()));

    // Every leave handled: the server lists the probe alone.
    const bool settled = probe.waitForNames({"probe"}, nowNs() + kSettleDeadlineNs);
    // The files are counted after the list has settled, since a user still listed may still hold a
    // socket.
    runner.waitQuiet(kQuietMs, nowNs() + kSettleDeadlineNs);
    const ServerWatch::OpenFiles openAfter = server.openFiles();
    const int filesAfter = openAfter.all;
    const int socketsAfter = openAfter.sockets;
    const std::int64_t rssAfter = server.rssKb();
    std::printf("[%s] after the churn the server lists: %s\n", tag, joinNames(probe.lastNames()).c_str());
    std::printf("[%s] open files %d before, %d after (sockets %d, %d); RSS %.1f MB before, %.1f MB after\n", tag,
                filesBefore, filesAfter, socketsBefore, socketsAfter, double(rssBefore) / 1024,
                double(rssAfter) / 1024);
    verdict.require(settled, "users left over in the server's list: " + joinNames(probe.lastNames()));
    // Both counts must match exactly, so fewer files than before fail as well. Resident memory is
    // only reported.
    verdict.require(
        filesAfter == filesBefore && socketsAfter == socketsBefore,
        format("open files %d -> %d, sockets %d -> %d", filesBefore, filesAfter, socketsBefore, socketsAfter));

    // Newcomers: welcomed at once, and (Parlino) in the lowest free slots,
    // which the list shows in slot order.
    std::vector<double> newcomerWelcomeMs;
    std::unordered_map<int, std::int64_t> newcomerConnectAt;
    // Replaces the churn's handler: newcomers are timed but not reset, so they keep their slots.
    runner.setLoginHandler([&](LoadClient &c) {
        const auto it = newcomerConnectAt.find(c.index);
        if (it != newcomerConnectAt.end() && c.login == LoadClient::Login::AwaitUserList)
            newcomerWelcomeMs.push_back(double(nowNs() - it->second) / 1e6);
    });
    // Returns once the client is fully in, or null on failure, so successive calls fill slots in a
    // known order.
    const auto join = [&](const std::string &name) -> LoadClient * {
        const std::int64_t at = nowNs();
        LoadClient &c = runner.addClient(name);
        newcomerConnectAt[c.index] = at;
        if (!runner.runUntil([&] { return c.login == LoadClient::Login::In; }, at + kLoginDeadlineNs))
            return nullptr;
        return &c;
    };
    // Each join depends on the one before, so a non-null rc means that all three are in.
    LoadClient *ra = join("ra");
    LoadClient *rb = ra ? join("rb") : nullptr;
    LoadClient *rc = rb ? join("rc") : nullptr;
    verdict.require(rc != nullptr, "newcomers after the churn did not get in: " + runner.error());
    if (rc && !target.wire.isIrc()) {
        const bool inOrder = probe.waitForNames({"probe", "ra", "rb", "rc"}, nowNs() + kSettleDeadlineNs);
        // Opens a gap in the middle. If rd takes it, the list reads probe, ra, rd, rc; a server
        // that appended would give probe, ra, rc, rd. The wait for rb to vanish comes first, or rd
        // could arrive while the slot is still taken.
        runner.reset(*rb);
        const bool rbGone = inOrder && probe.waitForNames({"probe", "ra", "rc"}, nowNs() + kSettleDeadlineNs);
        LoadClient *rd = rbGone ? join("rd") : nullptr;
        const bool reused = rd && probe.waitForNames({"probe", "ra", "rd", "rc"}, nowNs() + kSettleDeadlineNs);
        std::printf("[%s] slots after the churn: ra, rb, rc joined; rb left; rd joined: the list reads %s\n", tag,
                    joinNames(probe.lastNames()).c_str());
        verdict.require(inOrder && rbGone && reused,
                        "free slots were not taken lowest first: the list reads " + joinNames(probe.lastNames()));
    }
    const double newcomerMaxMs = percentile(newcomerWelcomeMs, 100);
    std::printf("[%s] newcomers after the churn welcomed in %.2f ms at most (%zu newcomers; bound %.0f ms)\n", tag,
                newcomerMaxMs, newcomerWelcomeMs.size(), kWelcomeBoundMs);
    // An empty set of samples fails too, so a run in which no newcomer was welcomed cannot pass on
    // its maximum.
    verdict.require(!newcomerWelcomeMs.empty() && newcomerMaxMs <= kWelcomeBoundMs,
                    format("a newcomer waited %.2f ms for the welcome", newcomerMaxMs));

    // Here cycles and unnamed are the numbers finished, which fall short of those asked for when
    // the churn fails.
    std::printf("RESULT server=%s soak=churn cycles=%d unnamed=%d parallel=%d churn_s=%.2f welcome_p99_ms=%.3f "
                "files_before=%d files_after=%d sockets_before=%d sockets_after=%d rss_before_kb=%lld "
                "rss_after_kb=%lld newcomer_welcome_ms=%.3f\n",
                tag, namedDone, unnamedDone, options.parallel, churnS, percentile(welcomeMs, 99), filesBefore,
                filesAfter, socketsBefore, socketsAfter, (long long)rssBefore, (long long)rssAfter, newcomerMaxMs);
    return verdict.finish("churn");
}
