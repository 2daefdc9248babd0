/*
 * Accepts connections on all interfaces and wraps each accepted socket in a LoopbackPeer, which
 * records from then on.
 */
#pragma once

#include "tests/support/loopbackpeer.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

// A listening end that keeps every connection it is offered.
class LoopbackListener : public QObject
{
public:
    bool listen(quint16 port) { return server.listen(QHostAddress::Any, port); }

    LoopbackListener()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *s = server.nextPendingConnection())
                peers.append(new LoopbackPeer(s));
        });
    }
    // The peers have no QObject parent; each takes its socket with it.
    ~LoopbackListener() override { qDeleteAll(peers); }

    LoopbackPeer *first() const { return peers.isEmpty() ? nullptr : peers.first(); }

    QTcpServer server;
    QList<LoopbackPeer *> peers;
};
