#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

// One client connection as the server's slots see it, whatever carries it.
//
// A stream (a TCP chat connection) hands on bytes, which the slot's
// MessageAssembler puts together into messages; a framed transport (a
// WebSocket) hands on whole messages, its frames being the framing. Both
// take and give the wire's Windows-1252 bytes, so a message is the same bytes
// whichever way it came.
//
// Every bound of the slots applies to both: the outboxes send one message at
// a time and wait until the client has acknowledged it, and cut a client
// whose unacknowledged data stops moving.
class SlotTransport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // How the connection hands on what it reads.
    enum class Framing : quint8 {
        Stream,   // bytes, to be put together into messages (takeAvailable)
        Messages, // one whole message each (takeMessages)
    };
    virtual Framing framing() const = 0;

    // Hands bytes of one message from `offset` on to the connection, as many
    // as it takes now without blocking; returns how many. 0 when nothing can
    // be taken now, and when the connection is broken (reported by closed).
    virtual qsizetype sendSome(const QByteArray &message, qsizetype offset) = 0;

    // Bytes handed on that the client has not acknowledged yet: 0 once
    // everything sent has reached the client's system.
    virtual qint64 unacknowledgedBytes() const = 0;

    // Something waits to be read (bytes or whole messages).
    virtual bool hasUnread() const = 0;
    // A stream's bytes, all that are there.
    virtual QByteArray takeAvailable() = 0;
    // A stream's received bytes that the system still holds beyond what
    // the transport has read: the message being read may go on in them.
    virtual qint64 unreadInSystem() const { return 0; }
    // A stream's payload of one full segment (TCP_MAXSEG), or 0 when not
    // known; what the assembler judges a message's end by.
    virtual qsizetype segmentBytes() const { return 0; }
    // A framed transport's whole messages, oldest first.
    virtual QList<QByteArray> takeMessages() = 0;
    // From now on whatever arrives is read and thrown away (a connection
    // turned away, waiting for its close).
    virtual void discardIncoming() = 0;

    // Whether the connection is still open.
    virtual bool isConnected() const = 0;
    // Ends the connection at once, without a word.
    virtual void abort() = 0;
    virtual QHostAddress peerAddress() const = 0;

Q_SIGNALS:
    // Something arrived to be read.
    void readyRead();
    // The connection is closed (by either side); emitted once, directly from
    // the state change, so a close found while sending is known at once.
    void closed();
    // A message arrived that the wire cannot carry; `note` is the
    // status message that tells its sender why it went nowhere.
    void refused(const QString &note);
};
