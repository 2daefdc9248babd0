#pragma once

#include <QByteArray>
#include <QtGlobal>

class QTcpSocket;

// The few things the outboxes ask of a client's socket below what
// QTcpSocket offers: a send straight to the system that never blocks and
// never buffers, and how much of what was sent the client has not yet
// acknowledged.
namespace SocketSend {

// Hands bytes from `data` at `offset` on to the system, as many as it takes
// now. Returns how many it took: 0 when its buffer is full, and also when
// the connection is broken (its close is reported through the socket).
qsizetype sendSome(QTcpSocket &socket, qintptr descriptor, const QByteArray &data, qsizetype offset);

// Bytes handed to the system that the client has not acknowledged yet
// (sent or still waiting to be sent). 0 once everything has reached the
// client's system, and for a socket the system cannot tell about.
qint64 unacknowledgedBytes(const QTcpSocket &socket, qintptr descriptor);

} // namespace SocketSend
