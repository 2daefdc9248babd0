/*
 * Logs in senders, listeners and one client that then stops reading, runs chat at full rate until
 * that client is ended, adds a last stretch and checks that the rest got everything. FloodRig
 * sends and checks the chat, while the end handler and the loop's predicate share cutAt, whose
 * first non-zero value marks the end of the slow reader. Logging in has to finish before reading
 * is switched off, and the final checks stand on their own because the loop also stops on a stall
 * or an error.
 */
#include "tests/soak/slowreader.h"

#include "bench/loadgen/procstats.h"
#include "tests/soak/floodrig.h"
#include "tests/soak/soakreport.h"

#include <cstdio>

namespace {

constexpr std::int64_t kDeadlineNs = 600'000'000'000;
// Chat with no newly delivered line for this long is taken as stalled.
constexpr std::int64_t kStallNs = 20'000'000'000;
constexpr int kQuietMs = 500;
constexpr std::int64_t kQuietDeadlineNs = 60'000'000'000;
constexpr char kSlowName[] = "slow";

} // namespace

int runSlowReader(const SoakTarget &target, const SlowReaderOptions &options)
{
    const char *tag = target.label.c_str();
    Verdict verdict(target.label);
    LoadRunner runner(target.wire.wire(), target.port);
    FloodRig rig(target, runner);
    LoadClient *slow = nullptr;
    // The bystander is tried only once the rig's own clients are in, and past this test slow is
    // never null.
    if (!rig.logIn(options.senders, options.listeners, options.maxLines) || !(slow = rig.logInBystander(kSlowName))) {
        verdict.require(false, "logging in failed: " + runner.error());
        return verdict.finish("slow-reader");
    }
    // Login traffic is let through first, so what piles up for the slow reader afterwards comes
    // from the chat.
    runner.waitQuiet(kQuietMs, nowNs() + kQuietDeadlineNs);

    // The slow reader's end shows on its socket; anyone else's is a fault.
    std::int64_t cutAt = 0;
    std::int64_t bytesSentAtCut = 0;
    int otherEnds = 0;
    runner.setEndHandler([&](LoadClient &c, LoadRunner::End, std::string_view, std::int64_t at) {
        // The first sign wins: if the loop already noted the leave, a later socket event must not
        // move the time.
        if (&c == slow && !cutAt) {
            cutAt = at;
            bytesSentAtCut = rig.bytesSent();
        } else if (&c != slow) {
            ++otherEnds;
        }
    });
    runner.setReading(*slow, false);
    // The peak is to cover the chat alone, not the logins.
    rig.server().resetPeak();

    const std::int64_t start = nowNs();
    std::int64_t lastProgressAt = start;
    std::int64_t lastDelivered = 0;
    rig.start(options.maxLines);
    bool tailSet = false;
    const bool done = runner.runUntil(
        [&] {
            const std::int64_t now = nowNs();
            // A server that closes without a reset leaves no mark on a socket
            // that is not read: then the first leave line tells.
            if (!cutAt && rig.receiversThatSawLeave(kSlowName) > 0) {
                cutAt = now;
                bytesSentAtCut = rig.bytesSent();
            }
            // Once the slow reader is gone, a last stretch of chat, then stop.
            const bool gone = cutAt != 0;
            if (gone && !tailSet) {
                tailSet = true;
                int most = 0;
                for (int s = 0; s < rig.check().senderCount(); ++s)
                    most = std::max(most, rig.check().sent(s));
                // The limit is set from the sender furthest ahead, so each still has at least the
                // tail to say, up to maxLines: 50,000 gives 52,000, and 199,500 is held at
                // 200,000.
                rig.setLimit(std::min(options.maxLines, most + options.tailLines));
            }
            rig.service(now);
            const std::int64_t delivered = rig.check().linesDelivered();
            if (delivered != lastDelivered) {
                lastDelivered = delivered;
                lastProgressAt = now;
            }
            const bool everybodyKnows = rig.receiversThatSawLeave(kSlowName) == rig.receiverCount();
            // Success needs the tail set, all lines delivered and the leave seen by all. A stall
            // or a runner error also returns true, so a true result alone does not mean success.
            return (tailSet && rig.delivered() && everybodyKnows) || now - lastProgressAt > kStallNs
                   || !runner.error().empty();
        },
        start + kDeadlineNs);
    const double runS = double(nowNs() - start) / 1e9;
    const StreamCheck &check = rig.check();
    // -1 stands for never ended. It would pass a plain comparison with the bound, so the check
    // below tests cutAt as well.
    const double cutS = cutAt ? double(cutAt - start) / 1e9 : -1;

    std::printf("[%s] slow reader: %d senders chat at full rate to %d listeners and one client that never reads\n", tag,
                options.senders, options.listeners);
    if (cutAt)
        std::printf("[%s] the slow reader was ended %.2f s into the chat, after %.1f MB of chat had been sent "
                    "(bound %.0f s)\n",
                    tag, cutS, double(bytesSentAtCut) / 1048576, options.cutBoundS);
    else
        std::printf("[%s] the slow reader was never ended (%.1f MB of chat sent)\n", tag,
                    double(rig.bytesSent()) / 1048576);
    std::printf("[%s] %d of %d others saw it leave (%d leave lines in all)\n", tag,
                rig.receiversThatSawLeave(kSlowName), rig.receiverCount(), rig.leavesSeen(kSlowName));
    std::printf("[%s] the others: %lld lines delivered, %lld missing, %lld faults; %lld reads held two messages "
                "(%lld while logging in), %lld began inside one; %d of them ended; run %.1f s\n",
                tag, (long long)check.linesDelivered(), (long long)check.linesMissing(), (long long)check.faults(),
                (long long)rig.joinedReads(), (long long)rig.joinedLoginReads(), (long long)rig.cutReads(), otherEnds,
                runS);
    for (const std::string &sample : check.faultSamples())
        std::printf("[%s] fault: %s\n", tag, sample.c_str());
    std::printf("[%s] server RSS peak %.1f MB\n", tag, double(rig.server().peakRssKb()) / 1024);

    verdict.require(rig.server().alive(), "the server process is gone");
    verdict.require(cutAt != 0 && cutS <= options.cutBoundS, "the slow reader was not ended in time");
    // Both counts are needed: with 25 receivers, 25 that saw it and 26 lines means somebody was
    // told twice.
    verdict.require(rig.receiversThatSawLeave(kSlowName) == rig.receiverCount()
                        && rig.leavesSeen(kSlowName) == rig.receiverCount(),
                    format("%d of %d others saw the slow reader leave, %d leave lines",
                           rig.receiversThatSawLeave(kSlowName), rig.receiverCount(), rig.leavesSeen(kSlowName)));
    // delivered() is asked again because done is also true after a stall.
    verdict.require(done && rig.delivered() && check.faults() == 0 && otherEnds == 0,
                    format("the others lost lines: %lld missing, %lld faults, %d ended %s",
                           (long long)check.linesMissing(), (long long)check.faults(), otherEnds,
                           runner.error().c_str()));
    // The figure from joinedLoginReads is printed but does not decide the verdict.
    verdict.require(rig.joinedReads() == 0 && rig.cutReads() == 0,
                    format("%lld reads held two server messages, %lld began inside one", (long long)rig.joinedReads(),
                           (long long)rig.cutReads()));

    std::printf(
        "RESULT server=%s soak=slow-reader senders=%d listeners=%d cut_s=%.2f sent_at_cut_kb=%lld "
        "saw_leave=%d receivers=%d delivered=%lld missing=%lld faults=%lld joined=%lld joined_login=%lld cut=%lld "
        "rss_peak_kb=%lld\n",
        tag, options.senders, options.listeners, cutS, (long long)(bytesSentAtCut / 1024),
        rig.receiversThatSawLeave(kSlowName), rig.receiverCount(), (long long)check.linesDelivered(),
        (long long)check.linesMissing(), (long long)check.faults(), (long long)rig.joinedReads(),
        (long long)rig.joinedLoginReads(), (long long)rig.cutReads(), (long long)rig.server().peakRssKb());
    return verdict.finish("slow-reader");
}
