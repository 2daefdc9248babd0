/*
 * Measures what a crowd of clients that stop reading costs a chat server and the users who do
 * read. Everybody logs in and idle figures are taken; then the crowd stops reading, senders chat
 * at a fixed rate, and one honest client times another's numbered lines. The message handlers and
 * the loop conditions share local counters by reference: the handlers record leaves and arrivals,
 * and the conditions send, sample and decide when to stop. After the chat the run catches up and
 * settles before the final memory reading, and the bounds are checked last.
 */
#include "tests/soak/slowreaders.h"

#include "bench/loadgen/loadrunner.h"
#include "bench/loadgen/procstats.h"
#include "tests/soak/serverwatch.h"
#include "tests/soak/soakreport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kLoginDeadlineNs = 300'000'000'000;
constexpr int kLoginWindow = 16;
constexpr int kQuietMs = 500;
constexpr std::int64_t kQuietDeadlineNs = 120'000'000'000;
// The honest user says a numbered line this often.
constexpr std::int64_t kProbeIntervalNs = 250'000'000;
// Memory and the send queues are read this often.
constexpr std::int64_t kSampleIntervalNs = 200'000'000;
constexpr char kProbeText[] = "probe ";
// After the chat: how long the honest pair may take to catch up, and how
// long the server then has to give back what it freed (it gathers a
// second's worth).
constexpr std::int64_t kCatchUpDeadlineNs = 60'000'000'000;
constexpr std::int64_t kSettleNs = 3'000'000'000;

// The highest values seen during the chat and the catch-up after it; the settling wait is not
// sampled.
struct Samples
{
    std::int64_t peakRssKb = 0;
    std::int64_t peakQueuedBytes = 0;
};

} // namespace

// The first letter of a client's name is its role: r for a reader, s for a sender. The handlers
// and the set-up loops go by that letter alone, so no other client's name may begin with either.
int runSlowReaders(const SoakTarget &target, const SlowReadersOptions &options)
{
    const char *tag = target.label.c_str();
    Verdict verdict(target.label);
    // Leaves before any client connects, and with 0, so a run over all servers does not fail here.
    if (target.wire.isIrc()) {
        std::printf("[%s] slow readers: not applicable (measured on Parlino's servers)\n", tag);
        return 0;
    }
    const ChatWire &wire = target.wire.wire();
    LoadRunner runner(wire, target.port);
    ServerWatch server(target.pid);
    const std::int64_t loginBy = nowNs() + kLoginDeadlineNs;
    if (!runner.logIn(options.readers, kLoginWindow, loginBy, "r")
        || !runner.logIn(options.senders, kLoginWindow, loginBy, "s")) {
        verdict.require(false, "logging in failed: " + runner.error());
        return verdict.finish("slow-readers");
    }
    // Both references are used until the end, and the handler tells the hearer by its address, so
    // clients must stay in place while others are added.
    LoadClient &talker = runner.addClient("talker");
    LoadClient &hearer = runner.addClient("hearer");
    if (!runner.runUntil([&] { return talker.login == LoadClient::Login::In && hearer.login == LoadClient::Login::In; },
                         loginBy)) {
        verdict.require(false, "the honest pair could not log in: " + runner.error());
        return verdict.finish("slow-readers");
    }
    // The traffic of logging in has to die down first, or it would be part of the idle figures
    // that the later ones are compared with.
    runner.waitQuiet(kQuietMs, nowNs() + kQuietDeadlineNs);
    const std::int64_t rssIdleKb = server.rssKb();
    const std::int64_t queuedIdle = ServerWatch::sendQueuedBytes(target.port);

    // Set early because the end handler reads it; set again once the readers have stopped reading.
    std::int64_t start = nowNs();
    // The hearer sees every leave and times the talker's lines.
    std::map<int, std::int64_t> probeSentAt;
    std::vector<double> latencyWhileReadersMs, latencyAfterMs;
    int readersEnded = 0;
    std::int64_t firstEndAt = 0, lastEndAt = 0;
    runner.setHandler([&](LoadClient &c, const ChatWire::Message &m, std::int64_t at) {
        // Every client that reads may see the same leave, so counting at a single client keeps one
        // leave from counting many times.
        if (&c != &hearer)
            return;
        target.wire.forEachServerMessage(m, [&](const ChatWire::Message &piece) {
            if (piece.kind == ChatWire::Kind::Chat && piece.from == "talker") {
                // Lines the server read together arrive as one message.
                const std::string text(piece.text);
                for (std::size_t from = text.find(kProbeText); from != std::string::npos;
                     from = text.find(kProbeText, from + 1)) {
                    // The array's size includes its terminating zero, so the offset is 6: for
                    // "probe 41" the digits begin right after the space. Without digits the result
                    // is 0, which matches nothing, as numbers start at 1.
                    const int number = std::atoi(text.c_str() + from + sizeof kProbeText - 1);
                    const auto sent = probeSentAt.find(number);
                    if (sent == probeSentAt.end())
                        continue;
                    const double ms = double(at - sent->second) / 1e6;
                    // Here before the first leave line (so queued before the
                    // first reader was ended), or among the crowd's leaves.
                    (!firstEndAt ? latencyWhileReadersMs : latencyAfterMs).push_back(ms);
                    // Each number is timed once. What remains in the map at the end are the lines
                    // that never arrived.
                    probeSentAt.erase(sent);
                }
            } else if (const auto leaver = target.wire.leaverIn(piece); leaver && leaver->front() == 'r') {
                ++readersEnded;
                // Zero means that no reader has ended yet; the first leave sets this for good,
                // while the last one moves with every leave.
                firstEndAt = firstEndAt ? firstEndAt : at;
                lastEndAt = at;
            }
        });
    });
    // The readers' ends show on their unread sockets or not at all; the
    // hearer's leave lines count them.
    int othersEnded = 0;
    std::string othersEndedNames;
    runner.setEndHandler([&](LoadClient &c, LoadRunner::End, std::string_view, std::int64_t at) {
        if (c.name.front() != 'r') {
            ++othersEnded;
            othersEndedNames += format(" %s (%.1f s)", c.name.c_str(), double(at - start) / 1e9);
        }
    });
    // From here on, what the server sends to the readers piles up while their connections stay
    // open.
    for (LoadClient &c : runner.clients()) {
        if (c.name.front() == 'r')
            runner.setReading(c, false);
    }
    start = nowNs();

    // The time between two lines of the same sender, chosen so that all senders together reach the
    // wanted rate. For instance, 10 senders with 100-byte lines at 100 kB/s give 1e9 * 100 * 10 /
    // 102400 = 9,765,625 ns, about 10 ms each.
    const std::int64_t lineIntervalNs =
        std::int64_t(1e9 * options.lineBytes * options.senders / (options.chatKBps * 1024));
    // The 6 bytes make room for what surrounds the filler. The lower limit of 0 keeps a very small
    // line size from becoming a huge unsigned length.
    const std::string filler(std::size_t(std::max(0, options.lineBytes - 6)), 'x');
    std::vector<std::int64_t> nextLineAt;
    std::vector<LoadClient *> senders;
    for (LoadClient &c : runner.clients()) {
        if (c.name.front() == 's') {
            // Added before its time is worked out, so the size already counts this sender: with 10
            // senders and a 10 ms interval the first is due after 1 ms and the last after 10 ms.
            // Both vectors share one index.
            senders.push_back(&c);
            // Spread over one interval, so the chat is steady.
            nextLineAt.push_back(start + lineIntervalNs * std::int64_t(senders.size()) / options.senders);
        }
    }
    Samples samples;
    std::int64_t nextSampleAt = start, nextProbeAt = start;
    int probes = 0;
    std::int64_t lineBytesSent = 0;
    const std::int64_t cutBy = start + std::int64_t(options.cutBoundS * 1e9);
    const auto sample = [&](std::int64_t now) {
        if (now < nextSampleAt)
            return;
        samples.peakRssKb = std::max(samples.peakRssKb, server.rssKb());
        samples.peakQueuedBytes = std::max(samples.peakQueuedBytes, ServerWatch::sendQueuedBytes(target.port));
        // Moves on from the planned time, not from now, so a late turn does not shift the later
        // samples.
        nextSampleAt += kSampleIntervalNs;
    };
    // The condition does the run's work as well as ending it, so the chat's pace depends on how
    // often the runner evaluates it.
    runner.runUntil(
        [&] {
            const std::int64_t now = nowNs();
            for (std::size_t s = 0; s < senders.size(); ++s) {
                // At most one line per sender and turn. A sender that fell behind catches up over
                // the next turns, since its due time moves by one interval only, and the average
                // rate holds.
                if (now >= nextLineAt[s]) {
                    const std::string line = wire.chatLine(senders[s]->name + " " + filler);
                    runner.send(*senders[s], line);
                    lineBytesSent += std::int64_t(line.size());
                    nextLineAt[s] += lineIntervalNs;
                }
            }
            if (now >= nextProbeAt) {
                // Noted before the line is sent, so the handler finds the number whenever the line
                // comes back.
                probeSentAt[++probes] = now;
                runner.send(talker, wire.chatLine(kProbeText + std::to_string(probes)));
                nextProbeAt += kProbeIntervalNs;
            }
            sample(now);
            const bool allEnded = readersEnded >= options.readers;
            // Three ways out: all readers have ended and the extra time has passed, the bound has
            // passed with readers left, or the runner failed. With the last leave at 40 s and 10 s
            // extra, the chat stops at 50 s. The deadline below leaves room for the whole extra
            // time even after a leave right at the bound.
            return (allEnded && now >= lastEndAt + std::int64_t(options.afterS * 1e9)) || (!allEnded && now > cutBy)
                   || !runner.error().empty();
        },
        cutBy + std::int64_t(options.afterS * 1e9) + 1);
    const double chatS = double(nowNs() - start) / 1e9;
    // The chat stops; once the honest pair has caught up and the server has
    // had time to give back what it freed, its memory is read.
    const std::int64_t caughtUpBy = nowNs() + kCatchUpDeadlineNs;
    // Sampling goes on because a peak may still come while queued lines drain. At the deadline,
    // numbers still open count as lost.
    runner.runUntil(
        [&] {
            sample(nowNs());
            return probeSentAt.empty() || !runner.error().empty();
        },
        caughtUpBy);
    runner.waitQuiet(kQuietMs, caughtUpBy);
    const std::int64_t settledAt = nowNs() + kSettleNs;
    // Waits inside the runner's loop instead of sleeping, so the clients are still served. The
    // later deadline lets the condition end the wait.
    runner.runUntil([&] { return nowNs() >= settledAt; }, settledAt + kSettleNs);
    // With readers left, the memory would not show what the server gives back, so -1 stands in and
    // fails the check below.
    const std::int64_t rssAfterKb = readersEnded >= options.readers ? server.rssKb() : -1;
    const std::int64_t queuedAfter = ServerWatch::sendQueuedBytes(target.port);
    const auto seconds = [&](std::int64_t at) { return at ? double(at - start) / 1e9 : -1.0; };
    const double p50 = percentile(latencyWhileReadersMs, 50), p99 = percentile(latencyWhileReadersMs, 99);
    // -1 when no line was timed, which the check below refuses: a run without measurements cannot
    // pass.
    const double worst = latencyWhileReadersMs.empty()
                             ? -1
                             : *std::max_element(latencyWhileReadersMs.begin(), latencyWhileReadersMs.end());
    // Only reported; no bound applies to lines that passed among the leaves.
    const double worstAfter =
        latencyAfterMs.empty() ? -1 : *std::max_element(latencyAfterMs.begin(), latencyAfterMs.end());

    std::printf("[%s] slow readers: %d named clients read nothing while %d senders chat %.0f kB/s in %d-byte lines\n",
                tag, options.readers, options.senders, options.chatKBps, options.lineBytes);
    std::printf("[%s] %d of %d readers ended, the first %.1f s and the last %.1f s into the chat; %d others ended%s\n",
                tag, readersEnded, options.readers, seconds(firstEndAt), seconds(lastEndAt), othersEnded,
                othersEndedNames.c_str());
    std::printf("[%s] server RSS %.1f MB idle, %.1f MB at the peak, %.1f MB once they were gone and the chat over\n",
                tag, double(rssIdleKb) / 1024, double(samples.peakRssKb) / 1024, double(rssAfterKb) / 1024);
    std::printf("[%s] the system's send queues of the server: %.1f MB idle, %.1f MB at the peak, %.1f MB at the end\n",
                tag, double(queuedIdle) / 1048576, double(samples.peakQueuedBytes) / 1048576,
                double(queuedAfter) / 1048576);
    std::printf("[%s] an honest line while the readers hung on: p50 %.1f ms, p99 %.1f ms, worst %.1f ms (%zu lines); "
                "while their leave lines passed: worst %.1f ms (%zu lines); %d lines never arrived; chat %.1f MB in "
                "%.1f s\n",
                tag, p50, p99, worst, latencyWhileReadersMs.size(), worstAfter, latencyAfterMs.size(),
                int(probeSentAt.size()), double(lineBytesSent) / 1048576, chatS);

    verdict.require(server.alive(), "the server process is gone");
    verdict.require(runner.error().empty(), runner.error());
    // Needs the exact number, whereas the loop above is content with at least that many, so a
    // surplus leave line fails here.
    verdict.require(readersEnded == options.readers,
                    format("%d of %d readers ended within %.0f s", readersEnded, options.readers, options.cutBoundS));
    verdict.require(othersEnded == 0,
                    format("%d clients that read were ended:%s", othersEnded, othersEndedNames.c_str()));
    verdict.require(probeSentAt.empty(), format("%d honest lines never arrived", int(probeSentAt.size())));
    verdict.require(worst >= 0 && worst <= options.latencyBoundMs,
                    format("an honest line waited up to %.1f ms (bound %.0f)", worst, options.latencyBoundMs));
    // Growth over idle, not the total: from 20480 kB to 30720 kB is 10 MB kept. Ending below idle
    // passes.
    verdict.require(rssAfterKb >= 0 && double(rssAfterKb - rssIdleKb) / 1024 <= options.keptBoundMb,
                    format("the server kept %.1f MB over idle after the readers went (bound %.0f)",
                           double(rssAfterKb - rssIdleKb) / 1024, options.keptBoundMb));

    // The same figures on one line as key=value pairs. Times of -1 mean that no reader ended, and
    // the queue peak is turned from bytes into kB.
    std::printf(
        "RESULT server=%s soak=slow-readers readers=%d chat_kbps=%.0f ended=%d first_end_s=%.2f last_end_s=%.2f "
        "rss_idle_kb=%lld rss_peak_kb=%lld rss_after_kb=%lld sendq_peak_kb=%lld latency_p50_ms=%.1f "
        "latency_p99_ms=%.1f latency_worst_ms=%.1f latency_leaves_worst_ms=%.1f\n",
        tag, options.readers, options.chatKBps, readersEnded, seconds(firstEndAt), seconds(lastEndAt),
        (long long)rssIdleKb, (long long)samples.peakRssKb, (long long)rssAfterKb,
        (long long)(samples.peakQueuedBytes / 1024), p50, p99, worst, worstAfter);
    return verdict.finish("slow-readers");
}
