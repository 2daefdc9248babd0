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

    // How long a connection may hold its slot without a name. The client
    // asks for its name about a second after the welcome; a user whose name
    // was refused needs the rest to choose another. A connection that never
    // names itself would otherwise keep a slot, and with a few of them every
    // slot, for as long as it stays open.
    static constexpr int kNameWaitMs = 30'000;

    // Slots of the user limit one address never takes while
    // ConnectionsPerAddress is left automatic: with a small user limit (the
    // shipped one is 8) a share that still lets a lab behind one address in
    // would otherwise let one machine hold every slot.
    static constexpr int kSlotsKeptForOtherAddresses = 2;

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
    // growing the queues; reading resumes below the low-water mark. What
    // waits for a client that has fallen behind (its socket could not take a
    // message) does not count until it has caught up: that client's own
    // bounds below deal with it, and it must not hold up everybody else's
    // chat.
    static constexpr qint64 kOutboxHighWaterBytes = 256 * 1024;
    static constexpr qint64 kOutboxLowWaterBytes = 64 * 1024;

    // Unsent data of one client (its queue, the message its socket has taken
    // only in part included): how far it may fall behind the room. A client
    // that reads too slowly passes it and is disconnected. It lies above the
    // high-water mark, so a client that only waits for its paced turn never
    // reaches it, and leaves room for a wave of leave lines (a crowd cut at
    // once costs every listener one tick per leave) on top of a busy room's
    // chat. The messages are shared with the other queues, so what it costs
    // the server is far less.
    static constexpr qint64 kMaxUnsentBytesPerClient = 1024 * 1024;

    // What one queued message costs beyond its bytes, so a flood of tiny
    // messages is bounded too.
    static constexpr qint64 kQueueEntryOverheadBytes = 32;

    // The system's send buffer of each client connection. Each client has at
    // most one message with the system at a time (the next leaves once the
    // client has acknowledged the previous), so this only has to take the
    // largest message in one go; left to itself the system grows a buffer to
    // megabytes for a client that reads nothing, outside every bound here.
    static constexpr int kSendBufferBytes = 64 * 1024;

    // A client whose socket has taken nothing for this long while messages
    // wait for it is disconnected. Long enough for a link that drops out for
    // a few seconds (TCP resends meanwhile); a client that has stopped
    // reading would otherwise hold its backlog until the byte bound above,
    // which in a quiet room takes hours.
    static constexpr int kSendStallMs = 15'000;

    // The chat rate of one connection: every message it sends takes one
    // credit and its bytes from two buckets that refill at a steady rate.
    // A fast typist sends a few short lines a second, a pasted message is
    // at most one largest message; the bursts below take fifty lines at
    // once and two pastes back to back, the steady rates five lines and half
    // a largest message a second. Beyond them the sender's messages wait,
    // each read as a message of its own, until the buckets allow them;
    // everybody else's chat goes on meanwhile. The line burst is large
    // enough that only a program sending far faster than anyone types ever
    // gets there (a script of forty lines 30 ms apart passes untouched).
    static constexpr int kChatBurstMessages = 50;
    static constexpr int kChatMessagesPerSecond = 5;
    static constexpr qint64 kChatBurstBytes = 2 * Wire::MaxMessageLength;
    static constexpr qint64 kChatBytesPerSecond = Wire::MaxMessageLength / 2;

    // A sender held back this long without a break is flooding, not typing,
    // and is disconnected. A paste of several largest messages in a row
    // drains within a few seconds.
    static constexpr int kFloodCutMs = 10'000;

    // What may wait for its turn from one sender, each message counted with
    // kQueueEntryOverheadBytes: four of the largest pastes, far more than
    // anyone typing gets ahead of the rate; more is a flood.
    static constexpr qint64 kMaxHeldBytesPerSender = 4 * Wire::MaxMessageLength;

    // Wake-up calls of one connection: three at once, then one every five
    // seconds. Each rings a bell on the receivers' desks, "all" on every
    // desk; calls beyond the limit are dropped, not kept for later.
    static constexpr int kWakeUpBurst = 3;
    static constexpr int kWakeUpIntervalMs = 5'000;

    // The user panel and the dialogs show at most three digits.
    static constexpr int kMaxUserLimit = 999;

    int turnAwayWaitMs = kTurnAwayWaitMs;
    int maxPendingTurnAways = kMaxPendingTurnAways;
    int kickWaitMs = kKickWaitMs;
    int nameWaitMs = kNameWaitMs;
    qint64 readBufferBytes = kReadBufferBytes;
    qsizetype maxMessageBytes = kMaxMessageBytes;
    qint64 messageQuietMs = kMessageQuietMs;
    qint64 messageUnfinishedWaitMs = kMessageUnfinishedWaitMs;
    qint64 outboxHighWaterBytes = kOutboxHighWaterBytes;
    qint64 outboxLowWaterBytes = kOutboxLowWaterBytes;
    qint64 maxUnsentBytesPerClient = kMaxUnsentBytesPerClient;
    int sendStallMs = kSendStallMs;
    int chatBurstMessages = kChatBurstMessages;
    int chatMessagesPerSecond = kChatMessagesPerSecond;
    qint64 chatBurstBytes = kChatBurstBytes;
    qint64 chatBytesPerSecond = kChatBytesPerSecond;
    int floodCutMs = kFloodCutMs;
    qint64 maxHeldBytesPerSender = kMaxHeldBytesPerSender;
    int wakeUpBurst = kWakeUpBurst;
    int wakeUpIntervalMs = kWakeUpIntervalMs;
    PasswordGuessLimits passwordGuesses;
};
