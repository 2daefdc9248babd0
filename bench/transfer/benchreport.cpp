/*
 * Reports transfer benchmark runs: printRun writes one line for a single run, and printReport
 * condenses a list of them into medians, ratios, memory peaks and a closing verdict. goodRuns lets
 * just the successful runs of one pair and size into the medians, so a failed run does not distort
 * the speeds, yet it still spoils the verdict through allEqual. Speed is judged at the size given
 * in the context, while memory is judged over all sizes that the program's own pair completed.
 */
#include "bench/transfer/benchreport.h"

#include "common/net/protocol.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The program's pair must reach this share of the minimal stop-and-wait
// pair's throughput: both pay the same round trip per block, so the rest is
// what the program's event-driven ends add to each round.
constexpr double kGoalShareOfMinimal = 0.70;

// How much either end's peak memory may grow while the file streams through
// it: a few blocks, the data socket's read and write buffers (64 KiB and two
// blocks) and the file's own buffer, with room for the allocator's rounding.
// A file held whole would pass this at the first megabyte.
constexpr long kMaxDataPhaseGrowthKb = 1024;

const char *nameOf(PairKind pair)
{
    switch (pair) {
    case PairKind::Ours: return "ours (FileSender/FileReceiver)";
    case PairKind::Minimal: return "minimal stop-and-wait pair";
    case PairKind::PlainCopy: return "plain TCP copy";
    }
    return "?";
}

// No values give 0, so a pair without a good run shows zeros in the table; the run count beside
// them tells this from a measurement.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The pointers refer to elements of the caller's vector, which must outlive them and must not be
// resized while they are in use.
std::vector<const RunRecord *> goodRuns(const std::vector<RunRecord> &runs, PairKind pair, qint64 size)
{
    std::vector<const RunRecord *> found;
    for (const RunRecord &run : runs) {
        if (run.pair == pair && run.size == size && run.ok())
            found.push_back(&run);
    }
    return found;
}

struct Medians
{
    int runs = 0;
    double writtenMiBps = 0;
    double savedMiBps = 0;
    double roundUs = 0; // the written time per 8192-byte block
    double senderPeakKb = 0;
    double receiverPeakKb = 0;
};

Medians mediansOf(const std::vector<RunRecord> &runs, PairKind pair, qint64 size)
{
    std::vector<double> written, saved, round, senderPeak, receiverPeak;
    for (const RunRecord *run : goodRuns(runs, pair, size)) {
        written.push_back(run->writtenMiBps());
        saved.push_back(run->savedMiBps());
        // Nanoseconds become microseconds, then are divided by the number of whole blocks: 1 MiB
        // is 128 blocks of 8192 bytes, so 12,800,000 ns give 100 us per block. The size must be at
        // least one block, or the divisor is zero.
        round.push_back(run->result.writtenNs / 1e3 / double(size / Transfer::LargeBlock));
        senderPeak.push_back(run->result.sender.peakKb);
        receiverPeak.push_back(run->result.receiver.peakKb);
    }
    Medians m;
    m.runs = int(written.size());
    m.writtenMiBps = median(written);
    m.savedMiBps = median(saved);
    m.roundUs = median(round);
    m.senderPeakKb = median(senderPeak);
    m.receiverPeakKb = median(receiverPeak);
    return m;
}

// A missing reference pair has a median of 0, and this turns its ratio into 0 instead of dividing
// by zero.
double share(double part, double whole)
{
    return whole > 0 ? part / whole : 0;
}

} // namespace

void printRun(const RunRecord &run)
{
    // Shifting by 20 bits gives whole MiB; a remainder is dropped.
    const long long mib = run.size >> 20;
    if (!run.result.ok) {
        std::printf("  %-32s %5lld MiB: FAILED: %s\n", nameOf(run.pair), mib, qPrintable(run.result.failure));
    } else {
        const PairResult &r = run.result;
        std::printf("  %-32s %5lld MiB: %7.1f MiB/s to the last byte written (%.3f s), %7.1f MiB/s saved (%.3f s);"
                    " peak KiB sender %ld (+%ld in the data phase), receiver %ld (+%ld); received file %s\n",
                    nameOf(run.pair), mib, run.writtenMiBps(), r.writtenNs / 1e9, run.savedMiBps(), r.savedNs / 1e9,
                    r.sender.peakKb, r.sender.growthKb(), r.receiver.peakKb, r.receiver.growthKb(),
                    run.hashEqual ? "equal" : "DIFFERS");
    }
    // Output to a pipe or file is buffered in full, so without the flush a long benchmark would
    // show no progress there.
    std::fflush(stdout);
}

void printReport(const std::vector<RunRecord> &runs, const ReportContext &context)
{
    const qint64 size = context.sizeBytes;
    const Medians ours = mediansOf(runs, PairKind::Ours, size);
    const Medians minimal = mediansOf(runs, PairKind::Minimal, size);
    const Medians copy = mediansOf(runs, PairKind::PlainCopy, size);

    std::printf("\nMedians at %lld MiB (data phase from ACCEPT_TRANSFER; \"saved\" also waits for the end of the\n"
                "data channel and the file synced to disk):\n",
                static_cast<long long>(size >> 20));
    std::printf("  %-32s %5s %14s %12s %14s\n", "pair", "runs", "written MiB/s", "saved MiB/s", "us per block");
    for (PairKind pair : {PairKind::Ours, PairKind::Minimal, PairKind::PlainCopy}) {
        const Medians m = mediansOf(runs, pair, size);
        // The count reads as good runs over planned repeats: 3/5 means that two did not enter the
        // medians.
        std::printf("  %-32s %3d/%d %14.1f %12.1f %14.1f\n", nameOf(pair), m.runs, context.repeats, m.writtenMiBps,
                    m.savedMiBps, m.roundUs);
    }
    // This is a ratio of two medians, not a median of ratios. With 80 MiB/s against 100 it is 0.8,
    // which meets the goal of 0.70.
    const double oursOfMinimal = share(ours.writtenMiBps, minimal.writtenMiBps);
    std::printf("Ratios (written): ours / minimal %.1f%% (goal >= %.0f%%), ours / copy %.1f%%, minimal / copy %.1f%%\n",
                100 * oursOfMinimal, 100 * kGoalShareOfMinimal, 100 * share(ours.writtenMiBps, copy.writtenMiBps),
                100 * share(minimal.writtenMiBps, copy.writtenMiBps));
    std::printf("Ratios (saved):   ours / minimal %.1f%%, ours / copy %.1f%%, minimal / copy %.1f%%\n",
                100 * share(ours.savedMiBps, minimal.savedMiBps), 100 * share(ours.savedMiBps, copy.savedMiBps),
                100 * share(minimal.savedMiBps, copy.savedMiBps));

    // The program's ends at every size they ran: peak and data-phase growth.
    std::printf("Peak memory (VmHWM) of the program's ends, growth during the data phase in brackets:\n");
    // The map orders by size, so the lines below and the summary go from the smallest file to the
    // largest.
    std::map<qint64, std::vector<const RunRecord *>> oursBySize;
    bool allEqual = true;
    for (const RunRecord &run : runs) {
        // Runs of all pairs and sizes count here, not just those in the median table, so one
        // failure anywhere makes the final verdict "NOT met".
        allEqual = allEqual && run.ok();
        if (run.pair == PairKind::Ours && run.ok())
            oursBySize[run.size].push_back(&run);
    }
    long worstGrowthKb = 0;
    QString peaksBySize;
    for (const auto &[runSize, sized] : oursBySize) {
        std::vector<double> senderPeak, receiverPeak;
        for (const RunRecord *run : sized) {
            std::printf("  %5lld MiB: sender %ld KiB (+%ld), receiver %ld KiB (+%ld)\n",
                        static_cast<long long>(runSize >> 20), run->result.sender.peakKb, run->result.sender.growthKb(),
                        run->result.receiver.peakKb, run->result.receiver.growthKb());
            // The worst growth is taken over both ends and all sizes, because a file held in
            // memory would show most clearly at the largest one. Starting from 0 means that the
            // figure never goes below it.
            worstGrowthKb = std::max({worstGrowthKb, run->result.sender.growthKb(), run->result.receiver.growthKb()});
            senderPeak.push_back(run->result.sender.peakKb);
            receiverPeak.push_back(run->result.receiver.peakKb);
        }
        // Each size adds a piece such as "64 MiB 5120/4096 KiB", sender first, with a comma before
        // all but the first. These are medians, while the growth beside them in the summary is the
        // worst single run.
        peaksBySize += QStringLiteral("%1%2 MiB %3/%4 KiB")
                           .arg(peaksBySize.isEmpty() ? QString() : QStringLiteral(", "))
                           .arg(runSize >> 20)
                           .arg(median(senderPeak), 0, 'f', 0)
                           .arg(median(receiverPeak), 0, 'f', 0);
    }
    std::printf("  for scale, the minimal pair at %lld MiB: sender %.0f KiB, receiver %.0f KiB\n",
                static_cast<long long>(size >> 20), minimal.senderPeakKb, minimal.receiverPeakKb);
    std::printf("LOAD after: %s\n", qPrintable(context.loadAfter));

    // Both pairs need a good run at this size, so the zeros that stand for no data can't pass as a
    // measurement.
    const bool speedMet = ours.runs > 0 && minimal.runs > 0 && oursOfMinimal >= kGoalShareOfMinimal;
    // Without a successful run the worst growth would still be 0 and within the limit, hence the
    // check that the map is not empty.
    const bool memoryMet = !oursBySize.empty() && worstGrowthKb <= kMaxDataPhaseGrowthKb;
    std::printf(
        "SUMMARY transfer: ours %.1f MiB/s = %.0f%% of the minimal stop-and-wait pair's %.1f MiB/s (goal >= %.0f%%),"
        " plain copy %.1f MiB/s; peak memory sender/receiver %s, data-phase growth <= %ld KiB (goal <= %ld);"
        " received files %s; load %s -> %s\n",
        ours.writtenMiBps, 100 * oursOfMinimal, minimal.writtenMiBps, 100 * kGoalShareOfMinimal, copy.writtenMiBps,
        qPrintable(peaksBySize), worstGrowthKb, kMaxDataPhaseGrowthKb, allEqual ? "all equal" : "NOT all equal",
        qPrintable(context.loadBefore.section(u' ', 0, 0)), speedMet && memoryMet && allEqual ? "met" : "NOT met");
}
