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
// a public chat line. The assembler keeps a message together by the size of
// the path's segments, by time, and by what the socket still holds:
//
// - Nothing is judged while the socket holds more than the read took.
// - A first read shorter than one segment (and than kSegmentFloorBytes) is a
//   whole message at once: a message longer than one segment arrives first
//   as a full segment, so short chat lines cost no wait at all.
// - Bytes held that fill whole segments exactly are a message still arriving:
//   a sender stalls inside a message (waiting for acknowledgements, resending
//   a lost segment) only after full segments. They wait unfinishedWaitMs for
//   the rest, which covers several resends.
// - Anything else ended in a short segment, the last of its write: it is
//   handed on once the connection has been quiet for quietMs, so a message
//   written in a few quick pieces is still one.
//
// A message handed on while it still looked unfinished (its wait ran out,
// or it reached the largest size) is cut: what the connection reads next
// begins inside it, and the owner is told so (Follows::CutMessage) rather
// than take it for a message of its own. Two messages that arrive together
// stay one message, as the protocol has always read them.
//
// The owner keeps the clock and the timer: it passes the time of each read,
// asks when the held message is due, and takes it then.
class MessageAssembler
{
public:
    // The smallest segment every IPv4 path carries (its minimum MSS).
    static constexpr qsizetype kSegmentFloorBytes = 536;

    // The largest segment a network link carries (a jumbo frame's payload).
    // Larger segments are loopback's, where a message crosses in one piece
    // and a sender stalls only on a full receive buffer, which leaves bytes
    // unread: there whole segments say nothing of a message's end.
    static constexpr qsizetype kLargestLinkSegmentBytes = 9000;

    // How long bytes that fill whole segments wait for the rest. A segment
    // lost on the way is resent after at least 200 ms and a round trip, and
    // each further loss of it doubles the wait: five seconds cover four
    // losses of one segment in a row, which at 5 % loss is about one segment
    // in a hundred thousand (at two seconds, lines of 32,000 characters on
    // such a link were seen cut about once in fifteen). Only a message whose
    // length is an exact multiple of the segment size waits this long for
    // nothing, and its rest would be taken as such, never as a message.
    static constexpr qint64 kUnfinishedWaitMs = 5000;

    // How long after a long message that ended by the quiet time a piece
    // may still be its rest (Follows::LongMessage). A segment resent after a
    // loss comes within the 200 ms minimum and a round trip or two; a person
    // seldom sends a new line this soon after a long one.
    static constexpr qint64 kMayContinueMs = 1500;

    struct Rules
    {
        qsizetype maxMessageBytes = Wire::MaxMessageLength;
        // How long a held message that ended in a short segment waits for
        // more before it is handed on.
        qint64 quietMs = 0;
        qint64 unfinishedWaitMs = kUnfinishedWaitMs;
    };

    // What a message's first bytes follow on the connection.
    enum class Follows : quint8 {
        // A message whose end was seen, or nothing: this begins a message.
        Nothing,
        // A message longer than one segment that ended by the quiet time,
        // less than kMayContinueMs before these bytes came: most likely a
        // new message, but it may be that one's rest.
        LongMessage,
        // A message handed on unfinished: these bytes are its rest (unless
        // it happened to end exactly there).
        CutMessage,
    };

    struct Message
    {
        QByteArray bytes;
        Follows follows = Follows::Nothing;
        // Handed on before its end was seen: what follows continues it.
        bool cut = false;
    };

    MessageAssembler() = default;
    explicit MessageAssembler(const Rules &rules);

    // The payload of one full segment on this connection (TCP_MAXSEG), or 0
    // while it is not known: then, as on loopback, only the short-read rule
    // and the quiet time apply.
    void setSegmentBytes(qsizetype bytes) { m_segmentBytes = bytes; }
    qsizetype segmentBytes() const { return m_segmentBytes; }

    // Takes the bytes of one read made at `nowMs` and returns the messages it
    // completes, oldest first; often none, while a long message is held.
    // `moreToRead`: the socket holds more than this read took, so nothing
    // is judged yet. With no bytes, the held message is judged again (the
    // socket has been read to the end since).
    QList<Message> take(const QByteArray &bytes, qint64 nowMs, bool moreToRead = false);

    // Something is held: the owner calls takeHeld() once dueAtMs() has
    // passed (after reading whatever the socket still holds).
    bool isWaiting() const { return !m_held.isEmpty(); }
    qint64 dueAtMs() const { return m_dueAtMs; }
    // The held bytes fill whole segments: the message is still arriving.
    bool looksUnfinished() const;

    // The connection has been quiet long enough, or is closing: hands on
    // what is held (possibly nothing).
    Message takeHeld(qint64 nowMs);

    qsizetype heldBytes() const { return m_held.size(); }
    void clear();

private:
    Message handOn(qsizetype bytes, bool cut, qint64 nowMs);
    qsizetype shortReadLimit() const;

    Follows followsAt(qint64 nowMs) const;

    Rules m_rules;
    qsizetype m_segmentBytes = 0;
    QByteArray m_held;
    qint64 m_lastArrivalMs = 0;
    qint64 m_dueAtMs = 0;
    // Bytes read of the write now arriving: a read that comes after a short
    // segment begins a new write, whose segments count from its start.
    qsizetype m_writeBytes = 0;
    bool m_lastReadLeftMore = false;
    // What the held bytes (or the next ones) follow.
    Follows m_heldFollows = Follows::Nothing;
    // The last message handed on: cut, or long and ended by the quiet time
    // (and when), so the next one's Follows can be told.
    bool m_lastWasCut = false;
    bool m_lastWasLong = false;
    qint64 m_lastHandedOnMs = 0;
};
