#pragma once

#include "common/net/cp1252.h"
#include "tests/support/programprocess.h"
#include "tests/support/testclient.h"

#include <QTcpServer>

// What the end-to-end tests do on the wire as a user of the real server.
namespace WireUser {

// Connects, takes the name, and waits until the server has welcomed it.
inline bool join(TestClient &client, quint16 port, const QString &name)
{
    if (!client.connectTo(port))
        return false;
    client.send(Cp1252::encode("/nick " + name));
    return client.waitFor(Cp1252::encode("*** Current Users : "), 0, ProgramProcess::kWaitMs);
}

// A loopback port nothing listens on just now.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace WireUser
