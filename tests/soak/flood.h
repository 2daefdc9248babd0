#pragma once

#include "tests/soak/soaktarget.h"

// Senders that say their lines as fast as TCP takes them, to many listeners
// that keep reading. Every listener must get every line once, whole and in
// each sender's order; the server's memory must stay bounded and it must go
// on answering a probe's request for the list of users.
struct FloodOptions
{
    int senders = 10;
    int listeners = 100;
    int lines = 10'000; // per sender
    // The bounds the run is held to.
    double rssBoundMb = 256;    // the server's resident memory, at its peak
    double probeBoundMs = 1000; // the longest a names request may wait
};

int runFlood(const SoakTarget &target, const FloodOptions &options);
