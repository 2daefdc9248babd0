#pragma once

#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"
#include "tests/support/testclient.h"

#include <QList>
#include <QPair>

#include <memory>

// A running server core on a loopback port the system picks, with a
// recording pane and player, and helpers to connect test clients.
//
// Every helper returns false (or null) when what it waits for does not come;
// tests wrap them in QVERIFY.
class ServerFixture : public QObject
{
    Q_OBJECT

public:
    explicit ServerFixture(const ServerLimits &limits = {});
    ~ServerFixture() override;

    ServerSettings settings;
    RecordingPane pane;
    RecordingPlayer player;

    ServerCore &core() { return *m_core; }
    SlotTable &slotTable() { return m_core->slotTable(); }

    bool start();
    quint16 port() const { return m_core->chatServer().listeningPort(); }

    // A connection that has received the welcome (TestClient::connectTo).
    TestClient *connectClient(const TestClient::Link &link = {});
    // A connection that has taken `name` and received the user list.
    TestClient *connectNamed(const QByteArray &name, const TestClient::Link &link = {});

    // The slot that holds a client's connection, or 0.
    int slotOf(const TestClient *client) const;

    // Sends one message and waits until the server has handed it to the
    // dispatcher (so it cannot be joined with what is sent next).
    bool sendHandled(TestClient *client, const QByteArray &message);

    // Everything the client received since `mark` once the server is idle:
    // a marker placed in the client's outbox serves as the barrier (it comes
    // after everything sent before it) and is left out of the result.
    QByteArray settle(TestClient *client, qsizetype mark);

    // The messages the dispatcher was handed from clients, in handling order.
    const QList<QPair<int, QString>> &handled() const { return m_handled; }

private:
    std::unique_ptr<ServerCore> m_core;
    QList<QPair<int, QString>> m_handled;
    QList<TestClient *> m_clients;
    int m_settles = 0;
};
