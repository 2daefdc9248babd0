#pragma once

#include <QHostAddress>
#include <QString>

namespace Discovery {

// The address a responder announces for a chat socket bound to `bound`: that
// address itself when the socket is bound to one IPv4 address, otherwise
// (bound to every address) this machine's first non-loopback IPv4 address,
// and 127.0.0.1 on a machine without one.
QString announcedAddress(const QHostAddress &bound);

} // namespace Discovery
