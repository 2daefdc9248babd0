#pragma once

#include "common/net/protocol.h"

#include <QByteArray>
#include <QList>

// Gathers what one connection reads into whole messages.
//
// The chat protocol has no framing: a message is what its sender wrote with
// one write. A long message crosses a real network in several TCP segments,
// so a read can end inside it even on an idle connection, and handling each
// read as a message would cut it: the tail of a private message would become
// a public chat line. The assembler keeps a message together by time and size:
//
// - A short read onto nothing held is a whole message at once. A message
//   longer than one segment arrives first as a full segment, never as less
//   than kSegmentFloorBytes, so short chat lines cost no wait at all.
// - Anything longer is held until the connection has been quiet for the
//   quiet time, or until the largest message has arrived.
//
// Two messages that arrive together stay one message, as the protocol has
// always read them. Bytes that keep coming past the largest message without
// a pause are handed on in pieces of that size: no sender of ours writes
// that much at once, and nothing a flood sends is lost.
//
// The owner keeps the clock and the timer: it passes the time of each read,
// asks when the held message is due, and takes it then.
class MessageAssembler
{
public:
    // The smallest segment a TCP path carries whole (the IPv4 minimum).
    static constexpr qsizetype kSegmentFloorBytes = 536;

    struct Rules
    {
        qsizetype maxMessageBytes = Wire::MaxMessageLength;
        qint64 quietMs = 0;
    };

    MessageAssembler() = default;
    explicit MessageAssembler(const Rules &rules);

    // Takes the bytes of one read made at `nowMs` and returns the messages it
    // completes, oldest first; often none, while a long message is held.
    QList<QByteArray> take(const QByteArray &bytes, qint64 nowMs);

    // Something is held: the owner calls takeHeld() once dueAtMs() has
    // passed.
    bool isWaiting() const { return !m_held.isEmpty(); }
    qint64 dueAtMs() const { return m_lastArrivalMs + m_rules.quietMs; }

    // The connection has been quiet long enough, or is closing: hands on
    // what is held (possibly nothing).
    QByteArray takeHeld();

    qsizetype heldBytes() const { return m_held.size(); }
    void clear() { m_held.clear(); }

private:
    Rules m_rules;
    QByteArray m_held;
    qint64 m_lastArrivalMs = 0;
};
