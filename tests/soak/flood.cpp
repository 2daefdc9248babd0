/*
 * Floods a running server with chat from several senders and judges whether every receiver got it
 * intact while memory and response times stayed within bounds. The rig logs everybody in, feeds
 * the senders and checks what arrives; the code here drives it by calling its service step from
 * the condition the runner polls. The idle memory is read between login and the first line, and
 * the figures are printed before they are judged, so a failed run still shows them.
 */
#include "tests/soak/flood.h"

#include "bench/loadgen/procstats.h"
#include "tests/soak/floodrig.h"
#include "tests/soak/soakreport.h"

#include <cstdio>

namespace {

// How long the whole flood may take.
constexpr std::int64_t kFloodDeadlineNs = 600'000'000'000;
// A flood in which no receiver got a line for this long has stalled.
constexpr std::int64_t kStallNs = 20'000'000'000;
// Quiet after logging in, before the idle figures are taken.
constexpr int kQuietMs = 500;
constexpr std::int64_t kQuietDeadlineNs = 60'000'000'000;

} // namespace

// A failed login ends the run early with no RESULT line; after that point all the checks are made,
// whatever fails.
int runFlood(const SoakTarget &target, const FloodOptions &options)
{
    const char *tag = target.label.c_str();
    Verdict verdict(target.label);
    LoadRunner runner(target.wire.wire(), target.port);
    FloodRig rig(target, runner);
    if (!rig.logIn(options.senders, options.listeners, options.lines)) {
        verdict.require(false, "logging in failed: " + runner.error());
        return verdict.finish("flood");
    }
    runner.waitQuiet(kQuietMs, nowNs() + kQuietDeadlineNs);
    const std::int64_t rssIdle = rig.server().rssKb();
    // Comes after the logins, so that the peak held against the bound belongs to the flood.
    rig.server().resetPeak();

    // Taken before rig.start, which already feeds each sender its first lines.
    const std::int64_t start = nowNs();
    std::int64_t lastProgressAt = start;
    std::int64_t lastDelivered = 0;
    rig.start(options.lines);
    const bool done = runner.runUntil(
        [&] {
            const std::int64_t now = nowNs();
            // Without this call the senders would stop after their first feed, and neither the
            // probe's questions nor the memory samples would go on.
            rig.service(now);
            const std::int64_t delivered = rig.check().linesDelivered();
            // Progress is the total over all receivers, so a single one that falls silent does not
            // count as a stall while others still get lines.
            if (delivered != lastDelivered) {
                lastDelivered = delivered;
                lastProgressAt = now;
            }
            // A stall or a runner error also ends the wait, so a true result does not mean
            // success. If the last line came 100 s into the flood, the wait ends just after 120 s.
            return rig.delivered() || now - lastProgressAt > kStallNs || !runner.error().empty();
        },
        start + kFloodDeadlineNs);
    const double floodS = double(nowNs() - start) / 1e9;
    const StreamCheck &check = rig.check();
    const bool alive = rig.server().alive();

    // The lines each sender says, summed over the senders: 10 times 10,000 is 100,000, or 2,500
    // lines/s over 40 s. Converting first keeps a large product from overflowing an int.
    const double perReceiver = double(options.senders) * options.lines;
    std::printf("[%s] flood: %d senders x %d lines to %d receivers (%d listeners, the senders, the probe) "
                "in %.1f s: %.0f lines/s to each receiver\n",
                tag, options.senders, options.lines, rig.receiverCount(), options.listeners, floodS,
                perReceiver / floodS);
    std::printf("[%s] %lld lines delivered, %lld missing, %lld faults; %lld chat messages (%.1f lines each); "
                "%lld reads held two messages (%lld while logging in), %lld began inside one\n",
                tag, (long long)check.linesDelivered(), (long long)check.linesMissing(), (long long)check.faults(),
                (long long)check.messages(),
                check.messages() ? double(check.linesDelivered()) / double(check.messages()) : 0.0,
                (long long)rig.joinedReads(), (long long)rig.joinedLoginReads(), (long long)rig.cutReads());
    for (const std::string &sample : check.faultSamples())
        std::printf("[%s] fault: %s\n", tag, sample.c_str());
    const double rssPeakMb = double(rig.server().peakRssKb()) / 1024;
    std::printf("[%s] server RSS %.1f MB idle with everybody in, %.1f MB at the peak (bound %.0f MB)\n", tag,
                double(rssIdle) / 1024, rssPeakMb, options.rssBoundMb);
    // Holds answered requests only. The longest wait is sampled at each service step and includes
    // a request still open, so a server that stops answering shows up there.
    const std::vector<double> &probeMs = rig.probe().latenciesMs();
    std::printf("[%s] names requests during the flood: %zu answered, p50 %.1f ms, max %.1f ms; longest wait %.1f ms "
                "(bound %.0f ms)\n",
                tag, probeMs.size(), percentile(probeMs, 50), percentile(probeMs, 100), rig.probeLongestWaitMs(),
                options.probeBoundMs);

    verdict.require(alive, "the server process is gone");
    // Delivery is asked for again because done is also true after a stall or an error.
    verdict.require(done && rig.delivered(), format("not every line arrived: %lld missing %s",
                                                    (long long)check.linesMissing(), runner.error().c_str()));
    verdict.require(check.faults() == 0,
                    format("%lld lines lost, doubled, cut or out of order", (long long)check.faults()));
    // Joined reads from the login phase are printed but not judged, since the loop is then also
    // busy connecting clients. Cut reads count from the start, and only over Parlino.
    verdict.require(rig.joinedReads() == 0 && rig.cutReads() == 0,
                    format("%lld reads held two server messages, %lld began inside one", (long long)rig.joinedReads(),
                           (long long)rig.cutReads()));
    verdict.require(rssPeakMb <= options.rssBoundMb, format("RSS peaked at %.1f MB", rssPeakMb));
    // At least one answer is required besides the bound. With answers of 40 ms at most and a last
    // request left open for 3,000 ms, the default bound of 1,000 ms fails.
    verdict.require(!probeMs.empty() && rig.probeLongestWaitMs() <= options.probeBoundMs,
                    format("a names request waited %.1f ms", rig.probeLongestWaitMs()));

    // Memory is given in kB here, while the bound and the lines above use MB.
    std::printf("RESULT server=%s soak=flood senders=%d listeners=%d lines=%d flood_s=%.2f delivered=%lld missing=%lld "
                "faults=%lld joined=%lld joined_login=%lld cut=%lld messages=%lld rss_idle_kb=%lld rss_peak_kb=%lld "
                "probe_answers=%zu "
                "probe_p50_ms=%.2f probe_max_wait_ms=%.2f\n",
                tag, options.senders, options.listeners, options.lines, floodS, (long long)check.linesDelivered(),
                (long long)check.linesMissing(), (long long)check.faults(), (long long)rig.joinedReads(),
                (long long)rig.joinedLoginReads(), (long long)rig.cutReads(), (long long)check.messages(),
                (long long)rssIdle, (long long)rig.server().peakRssKb(), probeMs.size(), percentile(probeMs, 50),
                rig.probeLongestWaitMs());
    return verdict.finish("flood");
}
