#pragma once

#include "server/core/slottransport.h"

class QTcpSocket;

// A chat connection over TCP, as every wire client speaks it: a stream of
// bytes without framing. Sends go straight to the system (SocketSend), so
// the socket's own buffer never holds a message.
class TcpTransport : public SlotTransport
{
    Q_OBJECT

public:
    // Takes over a connected socket (it becomes the transport's child).
    explicit TcpTransport(QTcpSocket *socket, QObject *parent = nullptr);

    Framing framing() const override { return Framing::Stream; }
    qsizetype sendSome(const QByteArray &message, qsizetype offset) override;
    qint64 unacknowledgedBytes() const override;
    bool hasUnread() const override;
    QByteArray takeAvailable() override;
    qint64 unreadInSystem() const override;
    qsizetype segmentBytes() const override;
    QList<QByteArray> takeMessages() override { return {}; }
    void discardIncoming() override;
    bool isConnected() const override;
    void abort() override;
    QHostAddress peerAddress() const override;

    // Bounds the socket's read buffer: beyond it TCP slows the sender.
    void setReadBufferSize(qint64 bytes);

    // The TCP socket below a transport of this kind; null for any other.
    // For tests and tools that look at the socket itself.
    static QTcpSocket *socketOf(SlotTransport *transport);

private:
    QTcpSocket *m_socket;
    // Kept beside the socket so that a round of sends to a thousand clients
    // need not ask the socket object.
    qintptr m_descriptor;
    bool m_closed = false;
};
