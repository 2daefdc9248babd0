/*
 * Sorts reads into messages that are complete at once and bytes held for more.
 */
#include "common/net/messageassembler.h"

#include <utility>

MessageAssembler::MessageAssembler(const Rules &rules)
    : m_rules(rules)
{
}

QList<QByteArray> MessageAssembler::take(const QByteArray &bytes, qint64 nowMs)
{
    QList<QByteArray> complete;
    if (bytes.isEmpty())
        return complete;
    m_lastArrivalMs = nowMs;
    if (m_held.isEmpty() && bytes.size() < kSegmentFloorBytes) {
        complete.append(bytes);
        return complete;
    }
    m_held.append(bytes);
    const qsizetype max = m_rules.maxMessageBytes;
    // Needs max above zero, or the loop never ends. With 32799, 70000 held bytes give two pieces
    // and leave 4402.
    while (m_held.size() >= max) {
        complete.append(m_held.left(max));
        m_held.remove(0, max);
    }
    return complete;
}

QByteArray MessageAssembler::takeHeld()
{
    return std::exchange(m_held, {});
}
