#pragma once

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
// for one client must not leave in one write. Each slot keeps a queue of
// waiting messages; one shared tick every 10 ms writes at most the head of
// each queue, each with a single send, handed to the system at once. The
// tick runs only while some queue holds a message; when nothing has left for
// a tick it starts at once, then keeps its 10 ms cadence. No message leaves
// sooner than 8 ms after the previous one to the same client, direct sends
// included, and no tick sooner than 8 ms after the previous tick. A client's
// messages leave in the order they were placed.
//
// Direct sends (the welcome, the user list, private messages, file offers,
// a wake-up for one user, kicks and bans) go out at once, past the queue;
// only one that would follow the previous message to that client within the
// gap waits for the gap, at the head of the queue, so it cannot reach the
// client joined to that message.
//
// Flood bounds: when the queues together pass the high-water mark, reading
// is to pause (readingPausedChanged) until they drain below the low-water
// mark; nothing is dropped. A client whose unsent data passes its bound is
// reported (clientOverloaded) for the server to disconnect.
class Outboxes : public QObject
{
    Q_OBJECT

public:
    Outboxes(SlotTable &slotTable, const ServerLimits &limits, QObject *parent = nullptr);

    // Queues one message for a slot ("PlaceInOutbox"). An empty message, a
    // slot that is not connected, and a slot about to be disconnected for
    // its backlog take nothing.
    void PlaceInOutbox(int slot, const QString &message);
    void placeEncoded(int slot, const QByteArray &message);

    // Every slot from 1 to slotCount() in rising order: `reply` to the
    // sender slot, `line` to every other. Slot 0 is never sent anything. A
    // sender of -1 stands for none: every slot gets the line.
    void DeliverToSlots(int sender, const QString &reply, const QString &line);

    // Writes the message at once; skipped when the slot is not connected.
    void sendDirect(int slot, const QString &message);

    // The dispatch that placed messages while no round was running has
    // finished: their round, posted to start at once, is written now. The
    // dispatcher calls it at the end of every dispatch, so the first round
    // leaves in the same pass of the event loop, not after one more pass
    // over every connection. Does nothing when no round is waiting.
    void writeStartingRound();

    // Drops whatever a slot still has queued.
    void clear(int slot);

    // The slot's queued data plus what its socket has not yet handed on.
    qint64 unsentBytes(int slot) const;

    qint64 totalQueuedBytes() const { return m_totalQueued; }
    bool isIdle() const { return m_active.empty(); }
    bool isReadingPaused() const { return m_readingPaused; }

Q_SIGNALS:
    // True: stop taking data from clients. False: take it again.
    void readingPausedChanged(bool paused);
    // The slot's unsent data passed its bound. Emitted once per connection;
    // the slot takes no more messages until it is freed.
    void clientOverloaded(int slot);
    // One message was handed to a client's socket, direct or from its queue,
    // as the bytes that went out. The program needs no notice of it; the
    // fuzz targets check every message that leaves.
    void messageSent(int slot, const QByteArray &message);
    // A tick has written its round; the next is a tick away. Work that must
    // not delay a message (the window's) fits best here.
    void roundWritten();

private:
    void tick();
    // Sends and notes when, for the gap the next message must keep.
    void write(int slot, const QByteArray &message, qint64 atNs);
    void enqueue(int slot, const QByteArray &message, bool ahead);
    qint64 &lastSentNs(int slot);
    void checkUnsentBound(int slot);
    void updateReadingPause();
    qint64 queueCost(const QByteArray &message) const;

    SlotTable &m_slots;
    const ServerLimits &m_limits;
    QTimer m_tick;
    // A tick that comes too soon after the previous one (the repeating timer
    // catching up after a late tick) is put off until the gap is long
    // enough; this timer runs it then.
    QTimer m_putOffTick;
    // Times on m_clock, in nanoseconds: the last tick that wrote, and when
    // each slot's last message left (direct or queued).
    static constexpr qint64 kNeverSent = std::numeric_limits<qint64>::min() / 2;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = kNeverSent;
    // The tick that starts an idle cadence is posted and not yet run.
    bool m_firstTickPosted = false;
    std::vector<qint64> m_lastSentNs;
    // The slots whose queue holds a message, so a tick touches only them.
    std::vector<int> m_active;
    std::vector<int> m_stillActive;
    qint64 m_totalQueued = 0;
    bool m_readingPaused = false;
};
