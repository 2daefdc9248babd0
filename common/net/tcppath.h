#pragma once

#include <QtGlobal>

class QTcpSocket;

// What the system knows of one TCP connection that the socket classes do not
// tell: the size of its segments and the bytes it has received that nobody
// has read yet. Both answer 0 for a descriptor that is not a connected TCP
// socket.
namespace TcpPath {

// The payload of one full segment on the connection (TCP_MAXSEG): the path's
// MSS less the options every segment carries. Both ends of a connection
// agree on it, so it is also the size of the peer's full segments.
qsizetype segmentBytes(qintptr descriptor);

// Received bytes the system holds for the connection, not yet read.
qint64 unreadBytes(qintptr descriptor);

// Bytes the socket holds or the system holds for it: the message being read
// may go on in them.
qint64 unreadBytes(const QTcpSocket &socket);

} // namespace TcpPath
