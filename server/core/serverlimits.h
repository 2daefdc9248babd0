#pragma once

#include "common/net/messageassembler.h"
#include "common/net/protocol.h"

#include <QtGlobal>

// Guessing the operator password. A user who mistypes it once or twice is
// answered at once, as always; beyond that the guesses from one address are
// answered ever more slowly, a connection that goes on guessing is closed,
// and the pane tells a burst of guesses in a line or two instead of a line
// per guess. The wait belongs to the address, so that many connections from
// one machine guess no faster than one.
struct PasswordGuessLimits
{
    // Wrong guesses from one address answered without a wait.
    static constexpr int kFreeGuesses = 3;
    // After them, the next guess from that address is compared only this long
    // after its last wrong one, and each further wrong guess doubles the wait
    // up to kMaxBackoffMs: one answer a minute at most. A guess that comes
    // sooner is refused without being compared, the right password too.
    static constexpr int kFirstBackoffMs = 2'000;
    static constexpr int kMaxBackoffMs = 60'000;
    // Guesses on one connection, wrong or refused, after which the server
    // closes it.
    static constexpr int kGuessesBeforeCut = 10;
    // An address's wrong guesses are forgotten this long after its last one.
    static constexpr int kMemoryMs = 15 * 60'000;
    // The first wrong guess of a burst is shown as it comes; the others are
    // counted and told in one line once the address has been quiet this
    // long, and at least every kSummaryEveryMs while the burst goes on.
    static constexpr int kBurstQuietMs = 10'000;
    static constexpr int kSummaryEveryMs = 60'000;
    // Addresses remembered at once: past this, the oldest are let go.
    static constexpr int kMaxAddresses = 4'096;

    int freeGuesses = kFreeGuesses;
    int firstBackoffMs = kFirstBackoffMs;
    int maxBackoffMs = kMaxBackoffMs;
    int guessesBeforeCut = kGuessesBeforeCut;
    int memoryMs = kMemoryMs;
    int burstQuietMs = kBurstQuietMs;
    int summaryEveryMs = kSummaryEveryMs;
    int maxAddresses = kMaxAddresses;
};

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

    // Bytes one read takes from a client's socket. A longer message is read
    // in pieces and put together again before it is handled; while the
    // buffer is full TCP makes the client wait.
    static constexpr qint64 kReadBufferBytes = 8 * 1024;

    // The most a client's message may hold: the longest text with its
    // command. It bounds what one client can make the server hold; what a
    // client sends beyond it without a pause is handled in pieces this long.
    static constexpr qsizetype kMaxMessageBytes = Wire::MaxMessageLength;

    // A long message reaches the server in several segments, the later ones
    // a round trip or a resend after the first. A client's bytes longer than
    // one segment that ended in a short segment (the last of a write) are
    // held until its connection has been quiet this long, so a message
    // written in a few quick pieces is one; bytes that fill whole segments
    // are still arriving and wait up to kMessageUnfinishedWaitMs for the
    // rest. Short messages are handled at once; only long ones wait.
    static constexpr qint64 kMessageQuietMs = 50;
    static constexpr qint64 kMessageUnfinishedWaitMs = MessageAssembler::kUnfinishedWaitMs;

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
    qsizetype maxMessageBytes = kMaxMessageBytes;
    qint64 messageQuietMs = kMessageQuietMs;
    qint64 messageUnfinishedWaitMs = kMessageUnfinishedWaitMs;
    qint64 outboxHighWaterBytes = kOutboxHighWaterBytes;
    qint64 outboxLowWaterBytes = kOutboxLowWaterBytes;
    qint64 maxUnsentBytesPerClient = kMaxUnsentBytesPerClient;
    PasswordGuessLimits passwordGuesses;
};
