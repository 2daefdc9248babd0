#include "server/web/websockettransport.h"

#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "common/net/tcppath.h"
#include "server/core/servertexts.h"
#include "server/web/weblimits.h"

#include <QTcpSocket>
#include <QWebSocket>

WebSocketTransport::WebSocketTransport(QWebSocket *socket, QObject *parent)
    : SlotTransport(parent)
    , m_socket(socket)
{
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(WebLimits::kMaxIncomingFrameBytes);
    socket->setMaxAllowedIncomingMessageSize(WebLimits::kMaxIncomingFrameBytes);
    // The handshake hands the accepted connection to the WebSocket as its
    // child; Qt has no other way to name it.
    m_tcp = socket->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_tcp)
        m_descriptor = m_tcp->socketDescriptor();
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketTransport::onText);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &WebSocketTransport::onBinary);
    connect(socket, &QWebSocket::disconnected, this, &WebSocketTransport::onDisconnected);
    m_closed = socket->state() != QAbstractSocket::ConnectedState;
}

qsizetype WebSocketTransport::sendSome(const QByteArray &message, qsizetype offset)
{
    if (m_closed || offset >= message.size())
        return 0;
    // A frame goes whole into the socket's buffer: the outboxes send the
    // next message only once this one is acknowledged, so the buffer never
    // holds more than one.
    m_socket->sendTextMessage(Cp1252::decode(offset == 0 ? message : message.mid(offset)));
    m_socket->flush();
    return message.size() - offset;
}

qint64 WebSocketTransport::unacknowledgedBytes() const
{
    qint64 withTheSystem = 0;
    if (m_tcp && m_descriptor >= 0)
        withTheSystem = TcpPath::unacknowledgedBytes(m_descriptor);
    return m_socket->bytesToWrite() + withTheSystem;
}

QList<QByteArray> WebSocketTransport::takeMessages()
{
    m_heldBytes = 0;
    return std::exchange(m_held, {});
}

void WebSocketTransport::discardIncoming()
{
    m_discarding = true;
    m_held.clear();
    m_heldBytes = 0;
}

bool WebSocketTransport::isConnected() const
{
    return !m_closed;
}

void WebSocketTransport::abort()
{
    m_socket->abort();
    // abort() of a WebSocket need not report the close at once.
    onDisconnected();
}

QHostAddress WebSocketTransport::peerAddress() const
{
    return m_socket->peerAddress();
}

QString WebSocketTransport::cannotCarryNote(const QString &text)
{
    QStringList named;
    for (const QString &c : Cp1252::unencodable(text))
        named.append(QStringLiteral("U+%1").arg(c.toUcs4().value(0), 4, 16, QChar(u'0')).toUpper());
    return Wire::StatTag + ServerText::cannotCarry(named);
}

QString WebSocketTransport::tooLongNote()
{
    return Wire::StatTag + ServerText::messageTooLong(Wire::MaxTextLength);
}

void WebSocketTransport::onText(const QString &text)
{
    if (m_closed || m_discarding)
        return;
    if (!Cp1252::canEncode(text)) {
        Q_EMIT refused(cannotCarryNote(text));
        return;
    }
    QByteArray message = Cp1252::encode(text);
    if (message.size() > Wire::MaxMessageLength) {
        Q_EMIT refused(tooLongNote());
        return;
    }
    if (m_held.size() >= WebLimits::kMaxHeldMessages || m_heldBytes + message.size() > WebLimits::kMaxHeldBytes) {
        // Far beyond what the flood guard lets through: a flood, cut now.
        abort();
        return;
    }
    if (message.isEmpty())
        return;
    m_heldBytes += message.size();
    m_held.append(std::move(message));
    Q_EMIT readyRead();
}

void WebSocketTransport::onBinary()
{
    if (m_closed)
        return;
    m_socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported,
                    QStringLiteral("Only text frames carry the chat."));
}

void WebSocketTransport::onDisconnected()
{
    if (m_closed)
        return;
    m_closed = true;
    m_descriptor = -1;
    Q_EMIT closed();
}
