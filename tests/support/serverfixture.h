#pragma once

#include "server/app/serverprogram.h"
#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"
#include "tests/support/testclient.h"

#include <QList>
#include <QPair>

#include <memory>

// A server program on a loopback port the system picks, with helpers to
// connect test clients. Its core writes to a recording pane and player,
// unless a face of the program opens it over a pane of its own (the
// window's fixture does, see OpenedByFace).
//
// Every helper returns false (or null) when what it waits for does not come;
// tests wrap them in QVERIFY.
class ServerFixture : public QObject
{
    Q_OBJECT

public:
    explicit ServerFixture(const ServerLimits &limits = {});
    ~ServerFixture() override;

    ServerProgram program;
    ServerSettings &settings;
    RecordingPane pane;
    RecordingPlayer player;

    ServerCore &core() { return program.core(); }
    SlotTable &slotTable() { return core().slotTable(); }

    bool start();
    quint16 port() { return core().chatServer().listeningPort(); }

    // A connection that has received the welcome (TestClient::connectTo).
    TestClient *connectClient(const TestClient::Link &link = {});
    // A connection that has taken `name` and received the user list.
    TestClient *connectNamed(const QByteArray &name, const TestClient::Link &link = {});

    // The slot that holds a client's connection, or 0.
    int slotOf(const TestClient *client);

    // Sends one message and waits until the server has handed it to the
    // dispatcher (so it cannot be joined with what is sent next).
    bool sendHandled(TestClient *client, const QByteArray &message);

    // Everything the client received since `mark` once the server is idle:
    // a marker placed in the client's outbox serves as the barrier (it comes
    // after everything sent before it) and is left out of the result.
    QByteArray settle(TestClient *client, qsizetype mark);

    // The messages the dispatcher was handed from clients, in handling order.
    const QList<QPair<int, QString>> &handled() const { return m_handled; }

protected:
    // The core is left for a face to open; the program keeps its settings
    // in `settingsFile`. The face's fixture calls coreOpened() once it has.
    struct OpenedByFace
    {
        QString settingsFile;
    };
    explicit ServerFixture(const OpenedByFace &face);
    void coreOpened();
    // Clients close when the server tells them to (a kick, a ban, a
    // refusal), as the real client does.
    void letClientsCloseWhenTold() { m_clientsCloseWhenTold = true; }

private:
    QList<QPair<int, QString>> m_handled;
    QList<TestClient *> m_clients;
    int m_settles = 0;
    bool m_clientsCloseWhenTold = false;
};
