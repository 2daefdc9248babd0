#pragma once

#include "tests/soak/soaktarget.h"

// One client that never reads while the others chat at full rate. The
// server must end it once its unsent data passes the bound, tell everybody
// it has left, and lose nothing for the others.
struct SlowReaderOptions
{
    int senders = 5;
    int listeners = 20;
    // Lines each sender has ready; the slow reader must be ended before
    // they run out.
    int maxLines = 200'000;
    // Lines each sender says after the slow reader was ended.
    int tailLines = 2'000;
    // The longest the slow reader may hold on, from the start of the chat.
    double cutBoundS = 60;
};

int runSlowReader(const SoakTarget &target, const SlowReaderOptions &options);
