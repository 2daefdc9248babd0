#pragma once

#include "server/core/slottransport.h"

#include <QPointer>

class QTcpSocket;
class QWebSocket;

// A chat connection from the web page: one text frame is one message, both
// ways, so nothing is ever glued or cut. The page speaks UTF-8; at this edge
// each frame becomes the wire's Windows-1252 and back, so the slots see the
// same bytes a wire client sends. A frame holding a character the code page
// lacks, or longer than the longest message, goes nowhere and its sender is
// told why; a binary frame closes the connection. Ping and pong are Qt's.
class WebSocketTransport : public SlotTransport
{
    Q_OBJECT

public:
    // Takes over an open WebSocket (it becomes the transport's child).
    explicit WebSocketTransport(QWebSocket *socket, QObject *parent = nullptr);

    Framing framing() const override { return Framing::Messages; }
    qsizetype sendSome(const QByteArray &message, qsizetype offset) override;
    qint64 unacknowledgedBytes() const override;
    bool hasUnread() const override { return !m_held.isEmpty(); }
    QByteArray takeAvailable() override { return {}; }
    QList<QByteArray> takeMessages() override;
    void discardIncoming() override;
    bool isConnected() const override;
    void abort() override;
    QHostAddress peerAddress() const override;

    // The status message for a frame the wire cannot carry, naming each
    // character the code page lacks.
    static QString cannotCarryNote(const QString &text);
    static QString tooLongNote();

private:
    void onText(const QString &text);
    void onBinary();
    void onDisconnected();

    QWebSocket *m_socket;
    // The TCP connection below, which the WebSocket owns: how much of what
    // was sent the client has not acknowledged is the system's to tell.
    QPointer<QTcpSocket> m_tcp;
    qintptr m_descriptor = -1;
    QList<QByteArray> m_held;
    qint64 m_heldBytes = 0;
    bool m_discarding = false;
    bool m_closed = false;
};
