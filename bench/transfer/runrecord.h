#pragma once

#include "bench/transfer/pairrun.h"

// The three pairs the benchmark compares.
enum class PairKind {
    Ours,      // the program's FileSender and FileReceiver, one process each
    Minimal,   // two plain blocking programs doing the same stop-and-wait exchange
    PlainCopy, // the same two programs copying without acknowledgements
};

// One measured transfer and whether the received file matched.
struct RunRecord
{
    PairKind pair = PairKind::Ours;
    qint64 size = 0;
    PairResult result;
    bool hashEqual = false;

    bool ok() const { return result.ok && hashEqual; }
    // Data-phase throughput in MiB/s, to the last byte written and to the
    // file synced to disk.
    double writtenMiBps() const { return result.writtenNs > 0 ? size / 1048576.0 / (result.writtenNs / 1e9) : 0; }
    double savedMiBps() const { return result.savedNs > 0 ? size / 1048576.0 / (result.savedNs / 1e9) : 0; }
};
