#include "server/core/outboxes.h"

#include "common/net/cp1252.h"
#include "server/core/slottable.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace {

// Queue entries an emptied queue keeps allocated for the next messages.
constexpr qsizetype kKeptQueueCapacity = 16;

constexpr qint64 kTickNs = qint64(ServerLimits::kTickMs) * 1'000'000;

// The shortest time between two messages for one client, and between two
// ticks. The repeating timer keeps its cadence, so after a late tick the next
// one can follow within a fraction of a millisecond; and a direct send can
// go out just before a tick. Two messages for one client that close together
// reach it in one read, joined. Eight tenths of a tick keep them apart, yet
// leave the cadence room to win back a late tick's first 2 ms.
constexpr qint64 kMinGapNs = kTickNs * 8 / 10;

// Hands one message to the system with one send, at once.
//
// While the socket's own write buffer is empty the bytes go straight to the
// system. A buffered QTcpSocket write would switch the socket's write
// notifier on and off again around every message (with a thousand sockets
// that costs more than the send itself, and a tick writes to every one) and
// would keep a 16 KB buffer alive per connection. Whatever the system does
// not take at once, and every message behind it, goes through the socket's
// buffer, so the order stays as placed. Returns true when the socket's buffer
// holds nothing afterwards.
bool sendNow(ClientSlot &s, const QByteArray &message)
{
    QTcpSocket &socket = *s.socket;
    // Asked only after a send left bytes there: most rounds never touch the
    // socket object at all.
    if (s.socketBuffered && socket.bytesToWrite() == 0)
        s.socketBuffered = false;
#ifdef Q_OS_UNIX
    if (!s.socketBuffered && s.descriptor >= 0) {
        ssize_t sent = 0;
        do {
            sent = ::send(int(s.descriptor), message.constData(), size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        if (sent == message.size())
            return true;
        if (sent < 0) {
            // A broken connection: its read side reports the close.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return true;
            sent = 0;
        }
        socket.write(message.constData() + sent, message.size() - sent);
        s.socketBuffered = true;
        return false;
    }
#endif
    socket.write(message);
    // Hand it to the system now: the next message must not catch up with it
    // in the socket's buffer.
    socket.flush();
    s.socketBuffered = socket.bytesToWrite() > 0;
    return !s.socketBuffered;
}

} // namespace

Outboxes::Outboxes(SlotTable &slotTable, const ServerLimits &limits, QObject *parent)
    : QObject(parent)
    , m_slots(slotTable)
    , m_limits(limits)
{
    m_tick.setInterval(ServerLimits::kTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &Outboxes::tick);
    m_putOffTick.setSingleShot(true);
    m_putOffTick.setTimerType(Qt::PreciseTimer);
    connect(&m_putOffTick, &QTimer::timeout, this, &Outboxes::tick);
    m_clock.start();
}

qint64 &Outboxes::lastSentNs(int slot)
{
    if (std::size_t(slot) >= m_lastSentNs.size())
        m_lastSentNs.resize(std::size_t(slot) + 1, kNeverSent);
    return m_lastSentNs[std::size_t(slot)];
}

qint64 Outboxes::queueCost(const QByteArray &message) const
{
    return message.size() + ServerLimits::kQueueEntryOverheadBytes;
}

void Outboxes::PlaceInOutbox(int slot, const QString &message)
{
    if (!message.isEmpty())
        placeEncoded(slot, Cp1252::encode(message));
}

void Outboxes::placeEncoded(int slot, const QByteArray &message)
{
    if (message.isEmpty() || !m_slots.isClientSlot(slot) || !m_slots.isConnected(slot))
        return;
    enqueue(slot, message, false);
}

// `ahead`: a held direct message, which leaves before every queued one and
// after the direct messages held before it.
void Outboxes::enqueue(int slot, const QByteArray &message, bool ahead)
{
    ClientSlot &s = m_slots.at(slot);
    if (s.cutPending)
        return;
    const qint64 cost = queueCost(message);
    if (ahead)
        s.outbox.insert(s.heldDirect++, message);
    else
        s.outbox.append(message);
    s.queuedBytes += cost;
    m_totalQueued += cost;
    if (!s.inTickList) {
        s.inTickList = true;
        m_active.push_back(slot);
    }
    if (!m_tick.isActive()) {
        m_tick.start();
        // Nothing has left for a whole tick: the cadence starts with a tick
        // at once, once the dispatch that placed this has finished. Posted,
        // not a zero timer, so it comes before the window's repaint.
        if (!m_firstTickPosted && (m_lastTickNs == kNeverSent || m_clock.nsecsElapsed() - m_lastTickNs >= kTickNs)) {
            m_firstTickPosted = true;
            QMetaObject::invokeMethod(this, &Outboxes::writeStartingRound, Qt::QueuedConnection);
        }
    }
    checkUnsentBound(slot);
    updateReadingPause();
}

void Outboxes::writeStartingRound()
{
    if (!m_firstTickPosted)
        return; // already written at the end of the dispatch
    m_firstTickPosted = false;
    tick();
}

void Outboxes::DeliverToSlots(int sender, const QString &reply, const QString &line)
{
    // Encoded once: every slot's queue shares the same bytes.
    const QByteArray replyBytes = Cp1252::encode(reply);
    const QByteArray lineBytes = Cp1252::encode(line);
    for (int i = 1; i <= m_slots.slotCount(); ++i)
        placeEncoded(i, i == sender ? replyBytes : lineBytes);
}

void Outboxes::sendDirect(int slot, const QString &message)
{
    if (message.isEmpty() || !m_slots.isClientSlot(slot) || !m_slots.isConnected(slot))
        return;
    const qint64 now = m_clock.nsecsElapsed();
    if (m_slots.at(slot).heldDirect == 0 && now - lastSentNs(slot) >= kMinGapNs)
        write(slot, Cp1252::encode(message), now);
    else
        enqueue(slot, Cp1252::encode(message), true);
}

void Outboxes::write(int slot, const QByteArray &message, qint64 atNs)
{
    lastSentNs(slot) = atNs;
    const bool allHandedOn = sendNow(m_slots.at(slot), message);
    Q_EMIT messageSent(slot, message);
    // All of it with the system: what is left unsent only shrank.
    if (!allHandedOn)
        checkUnsentBound(slot);
}

void Outboxes::clear(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    m_totalQueued -= s.queuedBytes;
    s.queuedBytes = 0;
    s.outbox.clear();
    s.heldDirect = 0;
    lastSentNs(slot) = kNeverSent;
    // The slot leaves the tick list at the next tick.
    updateReadingPause();
}

qint64 Outboxes::unsentBytes(int slot) const
{
    const ClientSlot &s = m_slots.at(slot);
    return s.queuedBytes + (s.socket && s.socketBuffered ? s.socket->bytesToWrite() : 0);
}

void Outboxes::checkUnsentBound(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    if (s.cutPending || unsentBytes(slot) <= m_limits.maxUnsentBytesPerClient)
        return;
    s.cutPending = true;
    clear(slot);
    Q_EMIT clientOverloaded(slot);
}

void Outboxes::tick()
{
    if (m_putOffTick.isActive())
        return; // the put-off tick comes soon and writes then
    // One time for the whole tick: each client's messages then leave as far
    // apart as the ticks, wherever it stands in the round.
    const qint64 now = m_clock.nsecsElapsed();
    if (m_lastTickNs != kNeverSent && now - m_lastTickNs < kMinGapNs) {
        m_putOffTick.start(int((kMinGapNs - (now - m_lastTickNs) + 999'999) / 1'000'000));
        return;
    }
    m_lastTickNs = now;

    m_stillActive.clear();
    // Indexing, not iterators: a write can reach code that places messages.
    for (std::size_t k = 0; k < m_active.size(); ++k) {
        const int slot = m_active[k];
        ClientSlot &s = m_slots.at(slot);
        if (s.outbox.isEmpty()) {
            s.inTickList = false;
            continue;
        }
        if (!m_slots.isConnected(slot)) {
            // A client that has gone keeps no message.
            clear(slot);
            s.inTickList = false;
            continue;
        }
        if (now - lastSentNs(slot) < kMinGapNs) {
            // A direct send has just gone to this client: its turn is next tick.
            m_stillActive.push_back(slot);
            continue;
        }
        const QByteArray message = s.outbox.takeFirst();
        if (s.heldDirect > 0)
            --s.heldDirect;
        const qint64 cost = queueCost(message);
        s.queuedBytes -= cost;
        m_totalQueued -= cost;
        write(slot, message, now);
        if (s.outbox.isEmpty()) {
            s.inTickList = false;
            // After a burst, give the room back: a thousand idle slots
            // should not each keep a large empty queue.
            if (s.outbox.capacity() > kKeptQueueCapacity)
                s.outbox = QList<QByteArray>();
        } else
            m_stillActive.push_back(slot);
    }
    m_active.swap(m_stillActive);
    if (m_active.empty())
        m_tick.stop();
    updateReadingPause();
    Q_EMIT roundWritten();
}

void Outboxes::updateReadingPause()
{
    bool paused = m_readingPaused;
    if (!paused && m_totalQueued > m_limits.outboxHighWaterBytes)
        paused = true;
    else if (paused && m_totalQueued < m_limits.outboxLowWaterBytes)
        paused = false;
    if (paused == m_readingPaused)
        return;
    m_readingPaused = paused;
    Q_EMIT readingPausedChanged(paused);
}
