/*
 * Meters each connection's messages with credit that grows with elapsed time. take() refills the
 * sender's buckets, then either pays and passes the message on or queues it; one shared timer runs
 * releaseDue() when the next queued message can be paid or a sender's time is up. While limits are
 * on, startSlot() must run for a connection before take(), because text is discarded when the
 * stored generation differs from the slot's. Signals can lead back into this class, so the loops
 * check the state again after each message.
 */
#include "server/core/floodguard.h"

#include "common/net/protocol.h"
#include "server/core/outboxes.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// What a waiting message counts against the sender's bound: its text and
// its place in the queue, so a flood of tiny messages is bounded too.
qint64 heldCost(const QString &text)
{
    return text.size() + ServerLimits::kQueueEntryOverheadBytes;
}

constexpr double kMsPerSecond = 1000;

} // namespace

FloodGuard::FloodGuard(const SlotTable &slotTable, const ServerSettings &settings, Outboxes &outboxes,
                       const ServerLimits &limits, QObject *parent)
    : QObject(parent)
    , m_slots(slotTable)
    , m_settings(settings)
    , m_outboxes(outboxes)
    , m_limits(limits)
{
    m_clock.start();
    // One timer serves all slots: armTimer() sets it again for the nearest deadline each time.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FloodGuard::releaseDue);
}

bool FloodGuard::limitsOn() const
{
    return m_settings.preferences.floodLimits;
}

// Grows the vector on demand, which can move every Sender. A reference from here must not be used
// after a call that may reach a higher slot for the first time.
FloodGuard::Sender &FloodGuard::senderOf(int slot)
{
    if (std::size_t(slot) >= m_senders.size())
        m_senders.resize(std::size_t(slot) + 1);
    return m_senders[std::size_t(slot)];
}

bool FloodGuard::isHolding(int slot) const
{
    return std::size_t(slot) < m_senders.size() && !m_senders[std::size_t(slot)].waiting.empty();
}

qsizetype FloodGuard::waitingMessages(int slot) const
{
    return std::size_t(slot) < m_senders.size() ? m_senders[std::size_t(slot)].waiting.size() : 0;
}

void FloodGuard::startSlot(int slot)
{
    // Must come before the reset: forget() takes the slot off m_holding and reports the change,
    // which overwriting the record alone would not do.
    forget(slot);
    Sender &s = senderOf(slot);
    s = Sender();
    s.generation = m_slots.at(slot).generation;
    s.messageCredit = m_limits.chatBurstMessages;
    s.byteCredit = double(m_limits.chatBurstBytes);
    s.wakeUpCredit = m_limits.wakeUpBurst;
    s.refilledAtMs = m_clock.elapsed();
}

// Credit is fractional, so frequent calls lose nothing: at 2 messages per second, 250 ms adds 0.5.
// Each bucket stops at its burst size, so a long silence saves up no more than one burst.
void FloodGuard::refill(Sender &sender, qint64 nowMs) const
{
    const double elapsed = double(nowMs - sender.refilledAtMs);
    sender.refilledAtMs = nowMs;
    sender.messageCredit = std::min<double>(
        m_limits.chatBurstMessages, sender.messageCredit + elapsed * m_limits.chatMessagesPerSecond / kMsPerSecond);
    sender.byteCredit =
        std::min<double>(double(m_limits.chatBurstBytes),
                         sender.byteCredit + elapsed * double(m_limits.chatBytesPerSecond) / kMsPerSecond);
    sender.wakeUpCredit =
        std::min<double>(m_limits.wakeUpBurst, sender.wakeUpCredit + elapsed / std::max(1, m_limits.wakeUpIntervalMs));
    // Quiet long enough for both buckets to fill again: no longer over.
    if (sender.waiting.empty() && sender.messageCredit >= m_limits.chatBurstMessages
        && sender.byteCredit >= double(m_limits.chatBurstBytes))
        sender.overSinceMs = -1;
}

namespace {

// What the byte bucket must hold before the message may go. A message longer
// than a full bucket goes once the bucket is full, and leaves it in debt for
// the rest: it must not wait for ever, nor cost less than its length.
double bytesNeeded(const QString &text, qint64 burstBytes)
{
    // With a burst of 1000, a text of 1500 needs 1000 in the bucket; pay() then takes the full
    // 1500 and leaves -500 to be refilled first.
    return double(std::min<qint64>(text.size(), burstBytes));
}

} // namespace

bool FloodGuard::canPay(const Sender &sender, const QString &text) const
{
    return sender.messageCredit >= 1 && sender.byteCredit >= bytesNeeded(text, m_limits.chatBurstBytes);
}

void FloodGuard::pay(Sender &sender, const QString &text) const
{
    sender.messageCredit -= 1;
    sender.byteCredit -= double(text.size());
}

void FloodGuard::take(int slot, const QString &text, Kind kind)
{
    if (!limitsOn()) {
        Q_EMIT passed(slot, text, kind);
        return;
    }
    Sender &s = senderOf(slot);
    if (s.generation != m_slots.at(slot).generation)
        return; // cut for flooding: the rest of what it sent goes nowhere
    const qint64 now = m_clock.elapsed();
    refill(s, now);
    // A message also waits when it could be paid but others are queued, or it would overtake them.
    if (!s.waiting.empty() || !canPay(s, text)) {
        hold(slot, text, kind, now);
        return;
    }
    pay(s, text);
    pass(slot, text, kind);
}

void FloodGuard::pass(int slot, const QString &text, Kind kind)
{
    // Runs after the message has paid the ordinary rate. A chat continuation that happens to begin
    // like a wake-up call is not counted as one, and neither is a nameless sender's call, which
    // the dispatcher refuses.
    if (limitsOn() && kind == Kind::Message && text.startsWith(Wire::WakeUp)
        && m_slots.at(slot).status != SlotStatus::Connecting) {
        Sender &s = senderOf(slot);
        if (s.wakeUpCredit < 1) {
            // The flag is cleared by the next call that gets through, so a run of dropped calls
            // brings one notice.
            if (!s.toldAboutWakeUps) {
                s.toldAboutWakeUps = true;
                m_outboxes.PlaceInOutbox(slot, Wire::StatTag + ServerText::WakeUpsLimited);
            }
            return;
        }
        s.wakeUpCredit -= 1;
        s.toldAboutWakeUps = false;
    }
    Q_EMIT passed(slot, text, kind);
}

void FloodGuard::hold(int slot, const QString &text, Kind kind, qint64 nowMs)
{
    Sender &s = senderOf(slot);
    if (s.waiting.empty()) {
        m_holding.push_back(slot);
        // Kept if already set: emptying the queue does not end the time over the rate, only
        // refilling both buckets does. Short pauses therefore do not restart the count towards
        // floodCutMs.
        if (s.overSinceMs < 0)
            s.overSinceMs = nowMs;
        Q_EMIT holdingChanged(slot, true);
    }
    s.waiting.push_back({text, kind});
    s.waitingBytes += heldCost(text);
    // The queue is dropped before the signal, so whoever handles it finds nothing waiting for this
    // slot.
    if (s.waitingBytes > m_limits.maxHeldBytesPerSender || nowMs - s.overSinceMs >= m_limits.floodCutMs) {
        dropWaiting(slot);
        Q_EMIT flooding(slot);
    }
    armTimer();
}

void FloodGuard::releaseDue()
{
    const qint64 now = m_clock.elapsed();
    // A copy: handing a message on runs a whole dispatch, which may free
    // slots and change the list.
    const std::vector<int> holding = m_holding;
    for (int slot : holding) {
        // Tells whether the slot still has the same connection after a message was handed on; if
        // it was cut or reused, the loop leaves it alone.
        const quint32 generation = senderOf(slot).generation;
        refill(senderOf(slot), now);
        // The sender is looked up anew each round because pass() can change the vector. With
        // limits switched off, the whole queue goes out at once.
        while (isHolding(slot) && senderOf(slot).generation == generation
               && (!limitsOn() || canPay(senderOf(slot), senderOf(slot).waiting.front().text))) {
            Sender &s = senderOf(slot);
            const Waiting next = s.waiting.takeFirst();
            s.waitingBytes -= heldCost(next.text);
            pay(s, next.text);
            if (s.waiting.empty())
                stopHolding(slot);
            pass(slot, next.text, next.kind);
        }
        // Whatever still cannot be paid after this round is judged by how long the sender has been
        // over the rate.
        if (isHolding(slot) && senderOf(slot).generation == generation
            && now - senderOf(slot).overSinceMs >= m_limits.floodCutMs) {
            dropWaiting(slot);
            Q_EMIT flooding(slot);
        }
    }
    armTimer();
}

// Needs a non-empty queue. Both buckets must suffice, so the longer wait counts: with 0.25 credit
// at 3 messages per second, 0.75 is short and takes 250 ms. Rounding up avoids waking just before
// the credit is there.
qint64 FloodGuard::msUntilPayable(const Sender &sender) const
{
    const QString &next = sender.waiting.front().text;
    const double messagesShort = std::max(0.0, 1 - sender.messageCredit);
    const double bytesShort = std::max(0.0, bytesNeeded(next, m_limits.chatBurstBytes) - sender.byteCredit);
    const double messageMs = messagesShort * kMsPerSecond / std::max(1, m_limits.chatMessagesPerSecond);
    const double byteMs = bytesShort * kMsPerSecond / double(std::max<qint64>(1, m_limits.chatBytesPerSecond));
    return qint64(std::ceil(std::max(messageMs, byteMs)));
}

void FloodGuard::armTimer()
{
    if (m_holding.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 now = m_clock.elapsed();
    qint64 first = std::numeric_limits<qint64>::max();
    for (int slot : m_holding) {
        const Sender &s = senderOf(slot);
        // Can be negative when the deadline has passed; the clamp below turns that into an
        // immediate timeout.
        const qint64 cutAt = s.overSinceMs + m_limits.floodCutMs - now;
        first = std::min({first, msUntilPayable(s), cutAt});
    }
    m_timer.start(int(std::clamp<qint64>(first, 0, m_limits.floodCutMs)));
}

void FloodGuard::stopHolding(int slot)
{
    std::erase(m_holding, slot);
    Q_EMIT holdingChanged(slot, false);
}

void FloodGuard::dropWaiting(int slot)
{
    // The complement of a number always differs from it, so take() discards this connection's text
    // until startSlot() stores the real count.
    Sender &s = senderOf(slot);
    s.waiting.clear();
    s.waitingBytes = 0;
    // Nothing more of this connection is taken.
    s.generation = ~m_slots.at(slot).generation;
    stopHolding(slot);
}

void FloodGuard::release(int slot)
{
    if (!isHolding(slot))
        return;
    Sender &s = senderOf(slot);
    // The queue is taken out first, so the slot no longer counts as holding while its messages are
    // handled. They are not charged to the buckets, but pass() still applies the wake-up budget.
    const QList<Waiting> waiting = std::exchange(s.waiting, {});
    s.waitingBytes = 0;
    stopHolding(slot);
    const quint32 generation = m_slots.at(slot).generation;
    for (const Waiting &message : waiting) {
        if (m_slots.at(slot).generation != generation)
            return;
        pass(slot, message.text, message.kind);
    }
}

// Credits and generation stay as they are; startSlot() resets them for the next connection.
void FloodGuard::forget(int slot)
{
    if (isHolding(slot)) {
        Sender &s = senderOf(slot);
        s.waiting.clear();
        s.waitingBytes = 0;
        stopHolding(slot);
    }
}
