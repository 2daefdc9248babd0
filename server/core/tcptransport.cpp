#include "server/core/tcptransport.h"

#include "common/net/tcppath.h"
#include "server/core/socketsend.h"

#include <QTcpSocket>

namespace {

// A turned-away client has nothing to say; what it sends anyway is dropped
// in chunks of this size.
constexpr qint64 kDiscardBufferBytes = 1024;

} // namespace

TcpTransport::TcpTransport(QTcpSocket *socket, QObject *parent)
    : SlotTransport(parent)
    , m_socket(socket)
    , m_descriptor(socket->socketDescriptor())
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &SlotTransport::readyRead);
    connect(socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState && !m_closed) {
            m_closed = true;
            m_descriptor = -1;
            Q_EMIT closed();
        }
    });
    m_closed = socket->state() != QAbstractSocket::ConnectedState;
}

qsizetype TcpTransport::sendSome(const QByteArray &message, qsizetype offset)
{
    return SocketSend::sendSome(*m_socket, m_descriptor, message, offset);
}

qint64 TcpTransport::unacknowledgedBytes() const
{
    return SocketSend::unacknowledgedBytes(*m_socket, m_descriptor);
}

bool TcpTransport::hasUnread() const
{
    return m_socket->bytesAvailable() > 0;
}

QByteArray TcpTransport::takeAvailable()
{
    // read() of all that is there takes the socket's buffer along; readAll()
    // copies and leaves a 16 KB buffer behind in every socket that has ever
    // been read, which a server with a thousand quiet clients would carry
    // for nothing.
    return m_socket->read(m_socket->bytesAvailable());
}

qint64 TcpTransport::unreadInSystem() const
{
    return TcpPath::unreadBytes(m_descriptor);
}

qsizetype TcpTransport::segmentBytes() const
{
    return TcpPath::segmentBytes(m_descriptor);
}

void TcpTransport::discardIncoming()
{
    m_socket->setReadBufferSize(kDiscardBufferBytes);
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    connect(m_socket, &QTcpSocket::readyRead, m_socket, [socket = m_socket] { socket->readAll(); });
}

bool TcpTransport::isConnected() const
{
    return !m_closed;
}

void TcpTransport::abort()
{
    m_socket->abort();
}

QHostAddress TcpTransport::peerAddress() const
{
    return m_socket->peerAddress();
}

void TcpTransport::setReadBufferSize(qint64 bytes)
{
    m_socket->setReadBufferSize(bytes);
}

QTcpSocket *TcpTransport::socketOf(SlotTransport *transport)
{
    auto *tcp = qobject_cast<TcpTransport *>(transport);
    return tcp ? tcp->m_socket : nullptr;
}
