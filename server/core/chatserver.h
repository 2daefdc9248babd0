#pragma once

#include "common/net/socketstate.h"
#include "server/core/serverlimits.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <optional>

class BanList;
class ClientReader;
class FloodGuard;
class NameWait;
class Outboxes;
class PanelState;
class ServerPane;
class ServerSettings;
class SlotTable;
class SlotTransport;
class TurnAways;

// The chat service: the listening socket ("sckServer"(0)), admission of every
// incoming connection into a slot or its turn-away, and freeing a slot when
// its client goes. Its ClientReader reads what the clients send, and its
// FloodGuard holds back a client that sends faster than anyone types.
//
// One address holds at most its share of the slots (ConnectionsPerAddress);
// a connection that has not taken a name within nameWaitMs is closed, as if
// its client had gone. A client sent its kick or ban is read no more.
//
// It hands every whole message on as clientData and asks for the leave notice
// with clientLeaving; the server core connects both to the dispatcher.
class ChatServer : public QObject
{
    Q_OBJECT

public:
    ChatServer(ServerSettings &settings, SlotTable &slotTable, Outboxes &outboxes, ServerPane &pane, PanelState &panel,
               const BanList &bans, const ServerLimits &limits, QObject *parent = nullptr);
    ~ChatServer() override;

    // Starts listening on PortNumber, on every IPv4 address, and
    // takes UserLimit as the limit in force. Shows "*** Multi Server
    // Started." and switches the toolbar to started; a UserLimit that is not
    // a number counts as 0, one above 999 as 999, each with a line saying so.
    // A port that cannot be listened on shows one line naming the port, the
    // reason and what to do, and the server stays stopped. Returns whether it
    // listens. The start-up prompt, when ShowPortDialog asks for it, is the
    // window's to show before calling this.
    bool start();

    // Stops listening and closes every connection without a word to the
    // clients and without leave lines; slots, their places and the ban list
    // stay. Does nothing while stopped.
    void stop();

    // The program is ending: stops listening and closes every connection
    // with no line in the pane and no word to anyone.
    void shutDownQuietly();

    bool isListening() const { return m_listener.isListening(); }

    // Where the service listens: the port (useful when it was given 0) and
    // the local address of the listening socket.
    quint16 listeningPort() const { return m_listener.serverPort(); }
    QHostAddress listeningAddress() const { return m_listener.serverAddress(); }

    // "ActiveUserLimit": the limit taken at the last start.
    int activeUserLimit() const { return m_activeUserLimit; }

    // Listen here instead of on PortNumber (0: a port the system picks).
    // Tests and load generators use it; the program never does.
    void overrideListenPort(std::optional<quint16> port) { m_portOverride = port; }
    // Listen on this address instead of every IPv4 address.
    void overrideListenAddress(const QHostAddress &address) { m_listenAddress = address; }

    // The server ends a connection itself (a kicked client that does not
    // close, a client that does not read or floods, one that never takes a
    // name). The slot is then freed and announced exactly as when the client
    // closes.
    void disconnectClient(int slot);

    int pendingTurnAways() const;

    // The slot's client sends faster than the chat rate allows: his
    // messages wait for their turn.
    bool isHoldingBack(int slot) const;
    // How many of his messages wait.
    qsizetype heldBackMessages(int slot) const;

    // A connection that came another way than the chat port (the web
    // face's WebSockets): admitted, or turned away, exactly as one accepted
    // here. The server takes it over.
    void admit(SlotTransport *socket);

    // The pane line for a port that cannot be listened on.
    static QString listenFailureLine(const QString &port, QAbstractSocket::SocketError error, const QString &errorText);

Q_SIGNALS:
    // The chat service listens on `port`; a discovery responder starts here.
    void chatServiceStarted(quint16 port);
    // The chat service stopped listening.
    void chatServiceStopped();

    // One whole message from a client, decoded, for the dispatcher.
    void clientData(int slot, const QString &text);
    // The rest of a chat line the network cut: chat, whatever it begins with.
    void chatContinued(int slot, const QString &text);
    // A client went away; its leave is to be announced under `name`. The
    // slot is freed right after.
    void clientLeaving(int slot, const QString &name);

    // The flood guard started (true) or stopped holding back the slot's
    // client.
    void senderHeldBack(int slot, bool held);

    // A connection was admitted into `slot`.
    void slotAdmitted(int slot);
    // `slot` was freed: its client went, was disconnected, or the server
    // stopped.
    void slotFreed(int slot);

private:
    enum class Admission { Banned, Extra, Old, New };

    void onNewConnection();
    void AdmitConnection(int slot, Admission kind, SlotTransport *socket);
    void onClientClosed(int slot, quint32 generation);
    void freeSlot(int slot);
    int userLimitFromSettings();
    void readClient(int slot);
    // The most slots one address may hold: ConnectionsPerAddress, or when
    // that is automatic, a small lab's worth but never the last
    // kSlotsKeptForOtherAddresses of the room there is.
    int addressShare() const;
    // One line in the pane the first time in a while that an address is
    // turned away for holding its share of the slots.
    void noteAddressTurnedAway(const QString &address, int share);

    ServerSettings &m_settings;
    SlotTable &m_slots;
    Outboxes &m_outboxes;
    ServerPane &m_pane;
    PanelState &m_panel;
    const BanList &m_bans;
    const ServerLimits &m_limits;
    QTcpServer m_listener;
    TurnAways *m_turnAways;
    ClientReader *m_reader;
    FloodGuard *m_floodGuard;
    NameWait *m_nameWait;
    // When each address was last named in the pane for its share.
    QHash<QString, QDeadlineTimer> m_addressNoticeQuietUntil;
    int m_activeUserLimit = 0;
    std::optional<quint16> m_portOverride;
    QHostAddress m_listenAddress = SocketState::ListenAddress;
};
