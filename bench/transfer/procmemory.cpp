/*
 * Reads the process's memory figures from the kernel's status file and prints the report line that
 * compares two peaks.
 */
#include "bench/transfer/procmemory.h"

#include "bench/transfer/reportlines.h"

#include <cstdio>
#include <cstring>

ProcMemory readOwnMemory()
{
    ProcMemory memory;
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return memory;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long kb = 0;
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            memory.peakKb = kb;
        else if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            memory.residentKb = kb;
    }
    std::fclose(status);
    return memory;
}

// The second peak is read during this call, so it belongs after the data phase.
void printMemoryLine(const ProcMemory &before)
{
    std::printf("%s %s=%ld %s=%ld\n", ReportLine::Memory, ReportLine::BeforeKb, before.peakKb, ReportLine::PeakKb,
                readOwnMemory().peakKb);
    std::fflush(stdout);
}
