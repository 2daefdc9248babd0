#pragma once

#include <QtGlobal>

// Every bound the server core keeps. The constants are the defaults the
// program runs with; a ServerLimits carries them into the core so that tests
// and benchmarks can reach a bound quickly without changing the code.
struct ServerLimits
{
    // A client reads whatever one read returns as one message, so queued
    // messages leave one per tick and per client, never two in one write.
    static constexpr int kTickMs = 10;

    // A turned-away connection gets its one message and then the client is
    // expected to close; after this long the server closes it itself.
    static constexpr int kTurnAwayWaitMs = 10'000;

    // Turned-away connections waiting for their client to close at one time.
    // A flood of connections beyond this closes the oldest early, so a storm
    // of refused clients cannot hold sockets without limit.
    static constexpr int kMaxPendingTurnAways = 64;

    // How long a kick or ban waits for the kicked client to close before the
    // server closes the connection itself and goes on.
    static constexpr int kKickWaitMs = 10'000;

    // Bytes taken from one client and not yet handled. Chat lines are short;
    // a client that sends more is read in pieces, and once the buffer is full
    // TCP makes the client wait.
    static constexpr qint64 kReadBufferBytes = 8 * 1024;

    // Queued outbox data (all clients together) above which the server stops
    // taking data from clients, so a flood slows its sender instead of
    // growing the queues; reading resumes below the low-water mark.
    static constexpr qint64 kOutboxHighWaterBytes = 256 * 1024;
    static constexpr qint64 kOutboxLowWaterBytes = 64 * 1024;

    // Unsent data of one client (its queue plus what its socket has not yet
    // handed to the system). A client that stops reading passes it and is
    // disconnected. It lies above the high-water mark, so a client that only
    // waits for its paced turn never reaches it.
    static constexpr qint64 kMaxUnsentBytesPerClient = 512 * 1024;

    // What one queued message costs beyond its bytes, so a flood of tiny
    // messages is bounded too.
    static constexpr qint64 kQueueEntryOverheadBytes = 32;

    // The user panel and the dialogs show at most three digits.
    static constexpr int kMaxUserLimit = 999;

    int turnAwayWaitMs = kTurnAwayWaitMs;
    int maxPendingTurnAways = kMaxPendingTurnAways;
    int kickWaitMs = kKickWaitMs;
    qint64 readBufferBytes = kReadBufferBytes;
    qint64 outboxHighWaterBytes = kOutboxHighWaterBytes;
    qint64 outboxLowWaterBytes = kOutboxLowWaterBytes;
    qint64 maxUnsentBytesPerClient = kMaxUnsentBytesPerClient;
};
