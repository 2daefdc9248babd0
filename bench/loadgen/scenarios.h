#pragma once

#include "bench/loadgen/chatwire.h"
#include "bench/loadgen/loadrunner.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Figures common to both scenarios.
struct DeliveryFigures
{
    std::int64_t delivered = 0; // chat lines read by clients
    std::int64_t cpuNs = 0;     // server CPU over the scenario (schedstat)
    std::int64_t cpuTicks = 0;  // the same from /proc/PID/stat
    // Reads that were not exactly one expected line: two lines joined, a
    // line cut, a duplicate, one out of order.
    std::int64_t faults = 0;
    std::int64_t missing = 0; // lines some client never got
    // The first few faulty messages, printable, to show what went wrong.
    std::vector<std::string> faultSamples;

    void noteFault(std::string_view message);
};

// One chat line at a time to every logged-in client: for each line, the
// time from its send until the last client has read it.
struct FanoutFigures : DeliveryFigures
{
    std::vector<double> latenciesMs;
};

FanoutFigures runFanout(LoadRunner &runner, const ChatWire &wire, pid_t serverPid, int lines);

// `senders` clients say `lines` lines together; each sender says its next
// line when its previous one has come back (its echo; over IRC, the answer
// to a PING sent right behind it). Every client must read every line once,
// whole and in each sender's order.
struct BurstFigures : DeliveryFigures
{
    double totalMs = 0;
};

BurstFigures runBurst(LoadRunner &runner, const ChatWire &wire, pid_t serverPid, int senders, int lines);
