#include "client/discovery/core/clientdiscoverysocket.h"

#include "client/core/chatsession.h"
#include "client/core/panewriter.h"
#include "client/discovery/core/serverfinder.h"
#include "client/settings/clientsettings.h"

ClientDiscoverySocket::ClientDiscoverySocket(DiscoveryResponder::ReplyProvider provider, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(provider))
{
}

ClientDiscoverySocket::~ClientDiscoverySocket()
{
    close();
}

ClientDiscoverySocket *ClientDiscoverySocket::createForSession(ChatSession &session, ClientSettings &settings,
                                                               PaneSink &pane, QObject *parent)
{
    // Read when a probe arrives, so a name or port changed meanwhile is
    // announced as it now is.
    auto provider = [&session, &settings] {
        return Discovery::ReplyFields{settings.LocalName, session.LocalIP(), settings.PortNumber};
    };
    auto *socket = new ClientDiscoverySocket(provider, parent);
    connect(&session, &ChatSession::discoveryAnswerRequested, socket, [socket, &settings, &pane] {
        if (!socket->answer())
            PaneWriter(pane, settings).statusLine(socket->answerFailureLine());
    });
    connect(&session, &ChatSession::discoveryCloseRequested, socket, &ClientDiscoverySocket::close);
    return socket;
}

bool ClientDiscoverySocket::answer()
{
    close();
    if (!m_responder.start())
        return false;
    setState(State::Answering);
    return true;
}

ServerFinder *ClientDiscoverySocket::search(const QString &localAddress)
{
    close();
    m_finder = new ServerFinder(localAddress, this);
    if (m_finder->start())
        setState(State::Searching);
    return m_finder;
}

void ClientDiscoverySocket::close()
{
    m_responder.stop();
    if (m_finder) {
        // The port is let go at once, so the next Listen or search can bind
        // it; the object itself may still be inside one of its own signals.
        m_finder->stop();
        m_finder->deleteLater();
        m_finder = nullptr;
    }
    setState(State::Closed);
}

void ClientDiscoverySocket::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}
