#include "server/core/outboxes.h"

#include "common/net/cp1252.h"
#include "server/core/slottable.h"
#include "server/core/slottransport.h"

#include <algorithm>
#include <utility>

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

constexpr qint64 kNsPerMs = 1'000'000;

// What all queues together held at their peak, and how little they hold now,
// for the memory they took to be given back. Below the first the C
// library's own reuse is enough.
constexpr qint64 kTrimAfterBacklogBytes = 4 * 1024 * 1024;
constexpr qint64 kTrimBelowBacklogBytes = 256 * 1024;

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

Outboxes::SendState &Outboxes::stateOf(int slot)
{
    if (std::size_t(slot) >= m_sendStates.size())
        m_sendStates.resize(std::size_t(slot) + 1);
    return m_sendStates[std::size_t(slot)];
}

const Outboxes::SendState *Outboxes::findState(int slot) const
{
    return std::size_t(slot) < m_sendStates.size() ? &m_sendStates[std::size_t(slot)] : nullptr;
}

qint64 Outboxes::queueCost(const QByteArray &message) const
{
    return message.size() + ServerLimits::kQueueEntryOverheadBytes;
}

void Outboxes::countQueued(int slot, qint64 delta)
{
    m_slots.at(slot).queuedBytes += delta;
    if (!stateOf(slot).behind)
        m_totalQueued += delta;
    m_allQueued += delta;
    m_allQueuedPeak = std::max(m_allQueuedPeak, m_allQueued);
    if (m_allQueued < kTrimBelowBacklogBytes && m_allQueuedPeak > kTrimAfterBacklogBytes) {
        m_allQueuedPeak = m_allQueued;
        m_heapTrim.request();
    }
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
    if (s.cutPending || s.dismissed)
        return;
    if (ahead)
        s.outbox.insert(s.heldDirect++, message);
    else
        s.outbox.append(message);
    countQueued(slot, queueCost(message));
    activate(slot);
    checkUnsentBound(slot);
    updateReadingPause();
}

void Outboxes::activate(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    if (!s.inTickList) {
        s.inTickList = true;
        m_active.push_back(slot);
    }
    if (!m_tick.isActive()) {
        m_tick.start();
        // Nothing has left for a whole tick: the cadence starts with a tick
        // at once, once the dispatch that placed this has finished. Posted,
        // not a zero timer, so it comes before the window's repaint.
        if (!m_firstTickPosted && (m_lastTickNs == kNever || m_clock.nsecsElapsed() - m_lastTickNs >= kTickNs)) {
            m_firstTickPosted = true;
            QMetaObject::invokeMethod(this, &Outboxes::writeStartingRound, Qt::QueuedConnection);
        }
    }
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
    ClientSlot &s = m_slots.at(slot);
    if (s.cutPending || s.dismissed)
        return;
    const QByteArray bytes = Cp1252::encode(message);
    const qint64 now = m_clock.nsecsElapsed();
    if (s.heldDirect == 0 && s.sending.isEmpty() && now - stateOf(slot).lastSentNs >= kMinGapNs
        && previousAcknowledged(slot)) {
        startSending(slot, bytes, now);
        // What the system did not take goes on at the next ticks.
        if (!s.sending.isEmpty())
            activate(slot);
    } else {
        enqueue(slot, bytes, true);
    }
}

void Outboxes::sendFinal(int slot, const QString &message)
{
    if (!m_slots.isClientSlot(slot) || !m_slots.isConnected(slot))
        return;
    // A message the system has taken in part is finished first: cut off,
    // its rest would be read together with the last message.
    dropQueue(slot);
    sendDirect(slot, message);
    m_slots.at(slot).dismissed = true;
    updateReadingPause();
}

void Outboxes::startSending(int slot, const QByteArray &message, qint64 now)
{
    ClientSlot &s = m_slots.at(slot);
    s.sending = message;
    s.sendingOffset = 0;
    continueSending(slot, now);
}

bool Outboxes::continueSending(int slot, qint64 now)
{
    ClientSlot &s = m_slots.at(slot);
    const qsizetype taken = s.socket->sendSome(s.sending, s.sendingOffset);
    s.sendingOffset += taken;
    if (s.sendingOffset < s.sending.size()) {
        noteBlocked(slot, now, taken > 0);
        return false;
    }
    const QByteArray message = std::exchange(s.sending, QByteArray());
    s.sendingOffset = 0;
    SendState &state = stateOf(slot);
    state.lastSentNs = now;
    state.unacknowledged = true;
    // The first look at the acknowledgements counts as movement: the send
    // itself was.
    state.lastUnacknowledged = std::numeric_limits<qint64>::max();
    noteFlowing(slot);
    Q_EMIT messageSent(slot, message);
    return true;
}

bool Outboxes::previousAcknowledged(int slot, bool *moved)
{
    SendState &state = stateOf(slot);
    if (!state.unacknowledged)
        return true;
    const ClientSlot &s = m_slots.at(slot);
    const qint64 left = s.socket->unacknowledgedBytes();
    if (moved)
        *moved = left < state.lastUnacknowledged;
    state.lastUnacknowledged = left;
    if (left > 0)
        return false;
    state.unacknowledged = false;
    return true;
}

void Outboxes::noteBlocked(int slot, qint64 now, bool moved)
{
    SendState &state = stateOf(slot);
    if (!state.behind) {
        state.behind = true;
        m_totalQueued -= m_slots.at(slot).queuedBytes;
    }
    if (moved || state.stalledSinceNs == kNever)
        state.stalledSinceNs = now;
    else if (now - state.stalledSinceNs >= qint64(m_limits.sendStallMs) * kNsPerMs)
        cut(slot);
}

void Outboxes::noteFlowing(int slot)
{
    stateOf(slot).stalledSinceNs = kNever;
}

void Outboxes::noteCaughtUp(int slot)
{
    SendState &state = stateOf(slot);
    if (state.behind) {
        state.behind = false;
        m_totalQueued += m_slots.at(slot).queuedBytes;
    }
}

void Outboxes::dropQueue(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    countQueued(slot, -s.queuedBytes);
    s.outbox.clear();
    s.heldDirect = 0;
    noteCaughtUp(slot);
}

void Outboxes::clear(int slot)
{
    dropQueue(slot);
    ClientSlot &s = m_slots.at(slot);
    s.sending.clear();
    s.sendingOffset = 0;
    // Nothing is queued any more, so the count stays right.
    stateOf(slot) = SendState();
    // The slot leaves the tick list at the next tick.
    updateReadingPause();
}

qint64 Outboxes::unsentBytes(int slot) const
{
    const ClientSlot &s = m_slots.at(slot);
    return s.queuedBytes + (s.sending.size() - s.sendingOffset);
}

bool Outboxes::hasFallenBehind(int slot) const
{
    const SendState *state = findState(slot);
    return state && state->behind;
}

void Outboxes::checkUnsentBound(int slot)
{
    if (!m_slots.at(slot).cutPending && unsentBytes(slot) > m_limits.maxUnsentBytesPerClient)
        cut(slot);
}

void Outboxes::cut(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    if (s.cutPending)
        return;
    s.cutPending = true;
    clear(slot);
    Q_EMIT clientNotReading(slot);
}

void Outboxes::tick()
{
    if (m_putOffTick.isActive())
        return; // the put-off tick comes soon and writes then
    // One time for the whole tick: each client's messages then leave as far
    // apart as the ticks, wherever it stands in the round.
    const qint64 now = m_clock.nsecsElapsed();
    if (m_lastTickNs != kNever && now - m_lastTickNs < kMinGapNs) {
        m_putOffTick.start(int((kMinGapNs - (now - m_lastTickNs) + kNsPerMs - 1) / kNsPerMs));
        return;
    }
    m_lastTickNs = now;

    m_stillActive.clear();
    // Indexing, not iterators: a send can reach code that places messages.
    for (std::size_t k = 0; k < m_active.size(); ++k) {
        const int slot = m_active[k];
        if (serveSlot(slot, now)) {
            m_stillActive.push_back(slot);
            continue;
        }
        ClientSlot &s = m_slots.at(slot);
        s.inTickList = false;
        // After a burst, give the room back: a thousand idle slots should
        // not each keep a large empty queue.
        if (s.outbox.capacity() > kKeptQueueCapacity)
            s.outbox = QList<QByteArray>();
    }
    m_active.swap(m_stillActive);
    if (m_active.empty())
        m_tick.stop();
    updateReadingPause();
    Q_EMIT roundWritten();
}

bool Outboxes::serveSlot(int slot, qint64 now)
{
    ClientSlot &s = m_slots.at(slot);
    const auto hasWork = [&s] { return !s.outbox.isEmpty() || !s.sending.isEmpty(); };
    if (!hasWork())
        return false;
    if (!m_slots.isConnected(slot)) {
        // A client that has gone keeps no message.
        clear(slot);
        return false;
    }
    if (!s.sending.isEmpty()) {
        // One message a tick: the one the system took in part is its turn.
        continueSending(slot, now);
        return hasWork();
    }
    if (now - stateOf(slot).lastSentNs < kMinGapNs)
        return true; // a direct send has just gone to this client: its turn is next tick
    bool moved = false;
    if (!previousAcknowledged(slot, &moved)) {
        noteBlocked(slot, now, moved);
        return hasWork();
    }
    noteFlowing(slot);
    const QByteArray message = s.outbox.takeFirst();
    if (s.heldDirect > 0)
        --s.heldDirect;
    countQueued(slot, -queueCost(message));
    if (s.outbox.isEmpty())
        noteCaughtUp(slot);
    startSending(slot, message, now);
    return hasWork();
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
