#pragma once

#include "client/discovery/core/serverfinder.h"
#include "common/net/discoveryresponder.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

class ChatSession;
class ClientSettings;
class PaneSink;

// The client's one discovery socket, "PingSock". It is closed, answering
// probes on ProbePort while the client waits for a peer, or searching from
// ReplyPort while the "Select A Server" window is open:
//
//   closed    --answer()-->  answering   (Listen)
//   any       --search()-->  searching   (the finder opens; answering ends)
//   any       --close()--->  closed      (session end, the connect dialog
//                                         closed, the finder closed)
//
// Closing the finder leaves the socket closed: answering resumes only at the
// next Listen.
class ClientDiscoverySocket : public QObject
{
    Q_OBJECT

public:
    enum class State { Closed, Answering, Searching };
    Q_ENUM(State)

    explicit ClientDiscoverySocket(DiscoveryResponder::ReplyProvider provider, QObject *parent = nullptr);
    ~ClientDiscoverySocket() override;

    // The client's PingSock: answers with LocalName, the session's LocalIP
    // and PortNumber while `session` waits for a peer, and closes when the
    // session says so. A port that cannot be bound is told in the pane with
    // a "*** " line; the chat goes on. Settings, session and pane must
    // outlive the socket.
    static ClientDiscoverySocket *createForSession(ChatSession &session, ClientSettings &settings, PaneSink &pane,
                                                   QObject *parent = nullptr);

    // The address answering binds: every IPv4 address unless told otherwise.
    // Tests give each client its own loopback address.
    void setAnswerAddress(const QHostAddress &address) { m_responder.setBindAddress(address); }

    State state() const { return m_state; }

    // Closes the socket, then answers on ProbePort. False when the port
    // cannot be bound; the socket then stays closed and answerFailureLine()
    // says why.
    bool answer();
    QString answerFailureLine() const { return m_responder.failureLine(); }

    // Closes the socket, then searches the /24 network of `localAddress`.
    // The finder belongs to this socket and lives until the next close();
    // when it cannot start (no network, port in use) the socket stays closed
    // and the finder holds the reason in problemLine().
    ServerFinder *search(const QString &localAddress);
    ServerFinder *finder() const { return m_finder; }

    void close();

Q_SIGNALS:
    void stateChanged(ClientDiscoverySocket::State state);

private:
    void setState(State state);

    DiscoveryResponder m_responder;
    QPointer<ServerFinder> m_finder;
    State m_state = State::Closed;
};
