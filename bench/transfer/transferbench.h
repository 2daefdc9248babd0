#pragma once

#include "bench/transfer/runrecord.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

// The whole benchmark: the program's two transfer ends against a minimal
// stop-and-wait pair and a plain TCP copy, over loopback, with the received
// file checked against the sent one after every run.
class TransferBench
{
public:
    struct Options
    {
        qint64 sizeBytes = 0; // the measured size, run `repeats` times by every pair
        int repeats = 0;
        qint64 smallBytes = 0; // the program's pair once more at these sizes, for its memory;
        qint64 bigBytes = 0;   // 0 leaves one out
        QString folder;        // where the files live (a temporary folder inside it)
        QString ownProgram;    // this executable, for the program's two ends
        QString plainSender;
        QString plainReceiver;
    };

    explicit TransferBench(const Options &options);

    // Runs everything and prints the figures and the SUMMARY line; 0 once the
    // figures are in (a missed goal is a finding), 1 when a run failed.
    int run();

private:
    bool prepareFolder();
    bool makeSource(qint64 size);
    void dropSource(qint64 size);
    QString sourcePath(qint64 size) const;
    RunRecord measure(PairKind pair, qint64 size);
    bool measureAndShow(PairKind pair, qint64 size);

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_work; // our own folder inside options.folder
    QString m_received;                    // where the receivers save
    std::vector<std::pair<qint64, QByteArray>> m_sourceHashes;
    std::vector<RunRecord> m_runs;
};
