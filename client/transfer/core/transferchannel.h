#pragma once

#include <QString>

class QHostAddress;
class QObject;
class QTcpSocket;

// What the sender and the receiver do alike with their two channels, the
// control channel that carries short messages and the data channel that
// carries the file.
namespace TransferChannel {

// True when a connection comes from the other client: its address, however
// the socket shows it, is `hostIP` (dotted IPv4). An empty or unusable
// `hostIP` matches nobody.
bool isFrom(const QHostAddress &peer, const QString &hostIP);

// Stop-and-wait traffic: a short message waiting for the previous one's
// delayed acknowledgement would add tens of milliseconds to every round.
void sendWithoutDelay(QTcpSocket *socket);

// Writes one control message with one write: the other side takes whatever
// one read returns as one message. A channel that is not connected takes
// nothing.
void sendMessage(QTcpSocket *socket, const QString &message);

// Closes a channel for good: `owner` hears nothing more from it, and what
// was written to it still leaves. A channel never opened (null) is skipped.
void close(QTcpSocket *socket, const QObject *owner);

} // namespace TransferChannel
