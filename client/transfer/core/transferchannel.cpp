/*
 * Checks who a peer is, writes to a channel and closes it, for sockets that the caller may not
 * have opened yet.
 */
#include "client/transfer/core/transferchannel.h"

#include "common/net/cp1252.h"
#include "common/net/socketstate.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace TransferChannel {

bool isFrom(const QHostAddress &peer, const QString &hostIP)
{
    const QHostAddress expected(hostIP);
    return !expected.isNull() && SocketState::dottedAddress(peer) == SocketState::dottedAddress(expected);
}

void sendWithoutDelay(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void sendMessage(QTcpSocket *socket, const QString &message)
{
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->write(Cp1252::encode(message));
}

void close(QTcpSocket *socket, const QObject *owner)
{
    if (!socket)
        return;
    // Comes first, so that signals raised by the flush or the disconnect no longer reach the
    // owner.
    socket->disconnect(owner);
    // A last message (a cancel) leaves before the channel closes.
    socket->flush();
    // Unlike abort(), this lets bytes still waiting go out first.
    socket->disconnectFromHost();
}

} // namespace TransferChannel
