#pragma once

#include <QByteArray>
#include <QtGlobal>

class QTcpSocket;

// What the outboxes ask of a client's socket below what QTcpSocket offers:
// a send straight to the system that never blocks and never buffers. How
// much of it the client has acknowledged is TcpPath's.
namespace SocketSend {

// Hands bytes from `data` at `offset` on to the system, as many as it takes
// now. Returns how many it took: 0 when its buffer is full, and also when
// the connection is broken (its close is reported through the socket).
qsizetype sendSome(QTcpSocket &socket, qintptr descriptor, const QByteArray &data, qsizetype offset);

} // namespace SocketSend
