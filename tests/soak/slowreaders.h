#pragma once

#include "tests/soak/soaktarget.h"

// A crowd of named clients that read nothing while a room chats at a steady
// rate. The server must end every one of them, hold their backlog where
// its bounds see it (not in the system's send buffers), give the memory
// back once they are gone, and meanwhile hand an honest user's line on as
// quickly as ever.
struct SlowReadersOptions
{
    int readers = 900;
    int senders = 10;
    // All senders together; each says a line of lineBytes in turn.
    double chatKBps = 50;
    int lineBytes = 2000;
    // The longest the readers may hold on, from the start of the chat.
    double cutBoundS = 40;
    // Chat goes on this long after the last reader was ended, then the
    // memory is read.
    double afterS = 5;
    // Bounds of the verdict: the honest line's longest wait while the
    // readers hang on, and how much more than idle the server may hold once
    // they are gone (its pane keeps the newest of the chat it showed).
    double latencyBoundMs = 500;
    double keptBoundMb = 20;
};

int runSlowReaders(const SoakTarget &target, const SlowReadersOptions &options);
