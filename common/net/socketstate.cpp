/*
 * Translates Qt's socket states, addresses and errors into the numbers, text and yes-or-no answers
 * the programs use.
 */
#include "common/net/socketstate.h"

namespace SocketState {

int fromQt(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState: return Closed;
    case QAbstractSocket::BoundState: return Open;
    case QAbstractSocket::ListeningState: return Listening;
    case QAbstractSocket::HostLookupState: return ResolvingHost;
    case QAbstractSocket::ConnectingState: return Connecting;
    case QAbstractSocket::ConnectedState: return Connected;
    case QAbstractSocket::ClosingState: return Closing;
    }
    // Reached only by a value the switch does not name.
    return Closed;
}

QString dottedAddress(const QHostAddress &address)
{
    bool isIpv4 = false;
    // The flag is needed because a failed conversion returns 0, which is also the valid address
    // 0.0.0.0.
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        return QHostAddress(ipv4).toString();
    return address.toString();
}

bool isAddressInUse(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::AddressInUseError;
}

bool isAddressNotAvailable(QAbstractSocket::SocketError error)
{
    // A host name that cannot be resolved counts as an unavailable address too.
    return error == QAbstractSocket::SocketAddressNotAvailableError || error == QAbstractSocket::HostNotFoundError;
}

} // namespace SocketState
