/*
 * Picks the IPv4 address that others are told to connect to, falling back from the bound address
 * to a network interface and then to loopback.
 */
#include "common/net/discoveryaddress.h"

#include "common/net/socketstate.h"

#include <QNetworkInterface>

namespace Discovery {

QString announcedAddress(const QHostAddress &bound)
{
    bool isIpv4 = false;
    bound.toIPv4Address(&isIpv4);
    const bool everyAddress = bound == QHostAddress(QHostAddress::Any) || bound == QHostAddress(QHostAddress::AnyIPv4)
                              || bound == QHostAddress(QHostAddress::AnyIPv6);
    if (isIpv4 && !everyAddress)
        return SocketState::dottedAddress(bound);

    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

} // namespace Discovery
