#pragma once

#include <QByteArray>
#include <QHostAddress>

class QUdpSocket;

// Sending a datagram from one chosen local address of a socket bound to
// every address.
namespace DatagramSource {

// Writes `data` to `to`:`port` through `socket`, leaving from `from` (an
// IPv4 address of this machine). False when it could not be sent whole.
//
// Qt can name a datagram's sender, but on Linux it fills the field of the
// packet information that the system reads only on arrival, so the system
// picks the source by its routes and the datagram may leave from another
// address of the machine. This sets the field the system reads on sending.
bool send(QUdpSocket &socket, const QByteArray &data, const QHostAddress &from, const QHostAddress &to, quint16 port);

} // namespace DatagramSource
