#pragma once

#include "common/net/protocol.h"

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
    // up to a round trip after the first (a connection that has been idle
    // starts slowly again). A client's bytes longer than one segment are
    // held until its connection has been quiet this long, then handled as
    // one message. Short messages are handled at once; only long ones wait.
    static constexpr qint64 kMessageQuietMs = 50;

    // Queued outbox data (all clients together) above which the server stops
    // taking data from clients, so a flood slows its sender instead of
    // growing the queues; reading resumes below the low-water mark. What
    // waits for a client whose socket takes nothing does not count: that
    // client's own bounds below deal with it, and it must not hold up
    // everybody else's chat.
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

    // The user panel and the dialogs show at most three digits.
    static constexpr int kMaxUserLimit = 999;

    int turnAwayWaitMs = kTurnAwayWaitMs;
    int maxPendingTurnAways = kMaxPendingTurnAways;
    int kickWaitMs = kKickWaitMs;
    int nameWaitMs = kNameWaitMs;
    qint64 readBufferBytes = kReadBufferBytes;
    qsizetype maxMessageBytes = kMaxMessageBytes;
    qint64 messageQuietMs = kMessageQuietMs;
    qint64 outboxHighWaterBytes = kOutboxHighWaterBytes;
    qint64 outboxLowWaterBytes = kOutboxLowWaterBytes;
    qint64 maxUnsentBytesPerClient = kMaxUnsentBytesPerClient;
    int sendStallMs = kSendStallMs;
};
