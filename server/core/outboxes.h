#pragma once

#include "server/core/heaptrim.h"
#include "server/core/serverlimits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <limits>
#include <vector>

class SlotTable;

// Pacing of everything the server sends to its clients.
//
// A client takes whatever one read returns as one message, so messages meant
// for one client must never reach it together. Each slot keeps a queue of
// waiting messages; one shared tick every 10 ms hands at most the head of
// each queue to the system, each with a single send. The tick runs only while
// some queue holds a message; when nothing has left for a tick it starts at
// once, then keeps its 10 ms cadence. No message leaves sooner than 8 ms
// after the previous one to the same client, direct sends included, and no
// tick sooner than 8 ms after the previous tick. A client's messages leave in
// the order they were placed.
//
// A message leaves only once the client has acknowledged every byte of the
// previous one. Two messages that are with the system together can travel in
// one segment (the second joins the first while it waits for the window, or
// a resend after a loss merges them), and the client then reads them as one.
// So each client has at most one message with the system, and the system's
// buffer for it stays small. A message the system takes only in part is
// finished on the next ticks before anything else goes to that client.
//
// Direct sends (the welcome, the user list, private messages, file offers,
// a wake-up for one user, kicks and bans) go out at once, past the queue;
// only one that would follow the previous message too soon waits, at the
// head of the queue.
//
// Bounds: when the queues together pass the high-water mark, reading is to
// pause (readingPausedChanged) until they drain below the low-water mark;
// nothing is dropped. The queue of a client that has fallen behind (its
// socket could not take a message) does not count there until it has caught
// up. A client whose unsent data passes its bound, or
// whose socket takes nothing for sendStallMs while messages wait, is
// reported (clientNotReading) for the server to disconnect. Once a large
// backlog has gone, the memory it took is given back to the system.
class Outboxes : public QObject
{
    Q_OBJECT

public:
    Outboxes(SlotTable &slotTable, const ServerLimits &limits, QObject *parent = nullptr);

    // Queues one message for a slot ("PlaceInOutbox"). An empty message, a
    // slot that is not connected, and a slot about to be disconnected or
    // already sent its last message take nothing.
    void PlaceInOutbox(int slot, const QString &message);
    void placeEncoded(int slot, const QByteArray &message);

    // Every slot from 1 to slotCount() in rising order: `reply` to the
    // sender slot, `line` to every other. Slot 0 is never sent anything. A
    // sender of -1 stands for none: every slot gets the line.
    void DeliverToSlots(int sender, const QString &reply, const QString &line);

    // Sends the message at once; skipped when the slot is not connected.
    void sendDirect(int slot, const QString &message);

    // The slot's last message (a kick or a ban): whatever still waits for it
    // is dropped, this goes out as a direct send, and from then on the slot
    // is sent nothing more.
    void sendFinal(int slot, const QString &message);

    // The dispatch that placed messages while no round was running has
    // finished: their round, posted to start at once, is written now. The
    // dispatcher calls it at the end of every dispatch, so the first round
    // leaves in the same pass of the event loop, not after one more pass
    // over every connection. Does nothing when no round is waiting.
    void writeStartingRound();

    // Drops whatever a slot still has queued and forgets its sending state:
    // the slot is freed, or takes a new connection.
    void clear(int slot);

    // The slot's queued data plus what its socket has not yet taken.
    qint64 unsentBytes(int slot) const;

    // The slot's socket could not take a message, and its queue has not been
    // empty since.
    bool hasFallenBehind(int slot) const;

    qint64 totalQueuedBytes() const { return m_totalQueued; }
    bool isIdle() const { return m_active.empty(); }
    bool isReadingPaused() const { return m_readingPaused; }

Q_SIGNALS:
    // True: stop taking data from clients. False: take it again.
    void readingPausedChanged(bool paused);
    // The slot's unsent data passed its bound, or its socket has taken
    // nothing for too long. Emitted once per connection; the slot takes no
    // more messages until it is freed.
    void clientNotReading(int slot);
    // One message was handed to a client's socket, direct or from its queue,
    // as the bytes that went out. The program needs no notice of it; the
    // fuzz targets check every message that leaves.
    void messageSent(int slot, const QByteArray &message);
    // A tick has written its round; the next is a tick away. Work that must
    // not delay a message (the window's) fits best here.
    void roundWritten();

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min() / 2;

    // What the outboxes know of one slot's socket beyond its queue.
    struct SendState
    {
        // When the slot's last message was wholly handed to the system.
        qint64 lastSentNs = kNever;
        // The last message may not have been acknowledged yet, and what the
        // system still held of it when last asked.
        bool unacknowledged = false;
        qint64 lastUnacknowledged = 0;
        // A message waits that the socket cannot take: since when nothing
        // has moved (or kNever).
        qint64 stalledSinceNs = kNever;
        // The socket could not take a message, and the queue has not been
        // empty since: the client has fallen behind, and its queue is left
        // out of the high-water count until it has caught up. (Counted again
        // at every message that goes, a backlog of a crowd of such clients
        // would pause reading on and off while their windows close.)
        bool behind = false;
    };

    void tick();
    // One slot's turn in a tick; true while it still has something to send.
    bool serveSlot(int slot, qint64 now);
    // Hands on (more of) the slot's message in progress. True once all of it
    // is with the system.
    bool continueSending(int slot, qint64 now);
    void startSending(int slot, const QByteArray &message, qint64 now);
    // The previous message has been acknowledged; `moved` tells whether the
    // client took some of it since the last look.
    bool previousAcknowledged(int slot, bool *moved = nullptr);
    void noteBlocked(int slot, qint64 now, bool moved);
    void noteFlowing(int slot);
    void noteCaughtUp(int slot);
    void enqueue(int slot, const QByteArray &message, bool ahead);
    void activate(int slot);
    void dropQueue(int slot);
    void cut(int slot);
    SendState &stateOf(int slot);
    const SendState *findState(int slot) const;
    void checkUnsentBound(int slot);
    void updateReadingPause();
    qint64 queueCost(const QByteArray &message) const;
    // Queue bytes of a slot that count toward the high-water mark.
    void countQueued(int slot, qint64 delta);

    SlotTable &m_slots;
    const ServerLimits &m_limits;
    QTimer m_tick;
    // A tick that comes too soon after the previous one (the repeating timer
    // catching up after a late tick) is put off until the gap is long
    // enough; this timer runs it then.
    QTimer m_putOffTick;
    // Times on m_clock, in nanoseconds.
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = kNever;
    // The tick that starts an idle cadence is posted and not yet run.
    bool m_firstTickPosted = false;
    std::vector<SendState> m_sendStates;
    // The slots with something to send, so a tick touches only them.
    std::vector<int> m_active;
    std::vector<int> m_stillActive;
    qint64 m_totalQueued = 0;
    // Every queue, also those of clients behind, and its peak since the
    // last time memory was given back.
    qint64 m_allQueued = 0;
    qint64 m_allQueuedPeak = 0;
    bool m_readingPaused = false;
    HeapTrim m_heapTrim;
};
