#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>

// The state numbers the programs test and show: 0 closed, 1 open (bound),
// 2 listening, 4 resolving host, 6 connecting, 7 connected, 8 closing.
namespace SocketState {

constexpr int Closed = 0;
constexpr int Open = 1;
constexpr int Listening = 2;
constexpr int ResolvingHost = 4;
constexpr int HostResolved = 5;
constexpr int Connecting = 6;
constexpr int Connected = 7;
constexpr int Closing = 8;
constexpr int Error = 9;

int fromQt(QAbstractSocket::SocketState state);

// A connected socket's peer as dotted IPv4 text; an IPv4 peer reached through
// a dual-stack socket ("::ffff:a.b.c.d") is shown without its IPv6 wrapping.
QString dottedAddress(const QHostAddress &address);

// Where every listening socket of both programs listens: each IPv4 address of
// the machine, and no IPv6 one. Peers exchange addresses as dotted IPv4 (file
// offers, bans, discovery replies); a connection over IPv6 would bring an
// address they cannot use.
inline const QHostAddress ListenAddress{QHostAddress::AnyIPv4};

// Tells apart the failures the programs react to.
bool isAddressInUse(QAbstractSocket::SocketError error);
bool isAddressNotAvailable(QAbstractSocket::SocketError error);

} // namespace SocketState
