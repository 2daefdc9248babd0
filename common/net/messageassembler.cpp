#include "common/net/messageassembler.h"

#include <algorithm>

MessageAssembler::MessageAssembler(const Rules &rules)
    : m_rules(rules)
{
}

qsizetype MessageAssembler::shortReadLimit() const
{
    return m_segmentBytes > 0 ? std::min(kSegmentFloorBytes, m_segmentBytes) : kSegmentFloorBytes;
}

bool MessageAssembler::looksUnfinished() const
{
    return m_segmentBytes > 0 && m_segmentBytes <= kLargestLinkSegmentBytes && !m_held.isEmpty() && m_writeBytes > 0
           && m_writeBytes % m_segmentBytes == 0;
}

MessageAssembler::Follows MessageAssembler::followsAt(qint64 nowMs) const
{
    if (m_lastWasCut)
        return Follows::CutMessage;
    if (m_lastWasLong && nowMs - m_lastHandedOnMs < kMayContinueMs)
        return Follows::LongMessage;
    return Follows::Nothing;
}

QList<MessageAssembler::Message> MessageAssembler::take(const QByteArray &bytes, qint64 nowMs, bool moreToRead)
{
    QList<Message> complete;
    if (!bytes.isEmpty()) {
        const bool firstRead = m_held.isEmpty();
        if (firstRead)
            m_heldFollows = followsAt(nowMs);
        // After a short segment the next bytes begin a write of their own.
        // A read that left bytes in the socket ended where the buffer did,
        // not at a segment: the write goes on.
        if (!m_lastReadLeftMore && (m_segmentBytes <= 0 || m_writeBytes % m_segmentBytes != 0))
            m_writeBytes = 0;
        m_writeBytes += bytes.size();
        m_lastReadLeftMore = moreToRead;
        m_held.append(bytes);
        m_lastArrivalMs = nowMs;
        // No sender of ours writes more than the largest message at once:
        // what keeps coming is handed on in pieces of that size, cut.
        const qsizetype max = m_rules.maxMessageBytes;
        while (m_held.size() >= max)
            complete.append(handOn(max, true, nowMs));
        if (m_held.isEmpty())
            return complete;
        if (!moreToRead && firstRead && complete.isEmpty() && m_held.size() < shortReadLimit()) {
            complete.append(handOn(m_held.size(), false, nowMs));
            return complete;
        }
    } else if (m_held.isEmpty()) {
        return complete;
    }

    if (moreToRead) {
        // The owner reads the rest soon; the wait only bounds a socket that
        // is not read meanwhile (reading paused).
        m_dueAtMs = nowMs + m_rules.unfinishedWaitMs;
    } else if (looksUnfinished()) {
        m_dueAtMs = m_lastArrivalMs + m_rules.unfinishedWaitMs;
    } else if (m_rules.quietMs <= 0) {
        complete.append(handOn(m_held.size(), false, nowMs));
    } else {
        m_dueAtMs = m_lastArrivalMs + m_rules.quietMs;
    }
    return complete;
}

MessageAssembler::Message MessageAssembler::takeHeld(qint64 nowMs)
{
    if (m_held.isEmpty())
        return {};
    return handOn(m_held.size(), looksUnfinished(), nowMs);
}

MessageAssembler::Message MessageAssembler::handOn(qsizetype bytes, bool cut, qint64 nowMs)
{
    Message message{m_held.left(bytes), m_heldFollows, cut};
    m_held.remove(0, bytes);
    m_lastWasCut = cut;
    m_lastWasLong = !cut && bytes >= shortReadLimit();
    m_lastHandedOnMs = nowMs;
    // What is still held after a cut is the cut message's rest.
    m_heldFollows = cut ? Follows::CutMessage : Follows::Nothing;
    if (!cut)
        m_writeBytes = 0;
    return message;
}

void MessageAssembler::clear()
{
    *this = MessageAssembler(m_rules);
}
