#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A port where a connection attempt never completes: the listener takes no
// connection and its kernel queue is already full, so further attempts are
// left waiting.
class StuckListener
{
public:
    bool listen(quint16 port)
    {
        server.setListenBacklogSize(0);
        server.setMaxPendingConnections(0);
        if (!server.listen(QHostAddress::Any, port))
            return false;
        filler.connectToHost(QHostAddress::LocalHost, port);
        return filler.waitForConnected(10000);
    }

    QTcpServer server;
    QTcpSocket filler;
};
