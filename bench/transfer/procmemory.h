#pragma once

// This process's resident memory as the kernel counts it, in KiB.
struct ProcMemory
{
    long peakKb = -1;     // VmHWM: the most it has ever held
    long residentKb = -1; // VmRSS: what it holds now
};

// Read from /proc/self/status; -1 for what cannot be read.
ProcMemory readOwnMemory();

// Prints the MEMORY report line for a data phase that began at `before`.
void printMemoryLine(const ProcMemory &before);
