#pragma once

#include "bench/transfer/runrecord.h"

#include <QString>

#include <vector>

// What the report says about where and how the runs took place.
struct ReportContext
{
    qint64 sizeBytes = 0; // the size every pair ran at
    int repeats = 0;
    QString where;      // the folder and its file system
    QString loadBefore; // /proc/loadavg
    QString loadAfter;
};

// One line for a finished run.
void printRun(const RunRecord &run);

// The medians, ratios, memory figures, goals and the SUMMARY line.
void printReport(const std::vector<RunRecord> &runs, const ReportContext &context);
