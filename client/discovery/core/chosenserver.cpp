#include "client/discovery/core/chosenserver.h"

#include "client/core/chatsession.h"
#include "client/settings/clientsettings.h"
#include "common/net/socketstate.h"

ChosenServer::ChosenServer(ChatSession &session, ClientSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    connect(&session, &ChatSession::socketStateChanged, this, &ChosenServer::onSocketState);
}

void ChosenServer::choose(const QString &address, const QString &port)
{
    // Several choices before a connection: what is taken back is what the
    // settings held before the first.
    if (!m_pending)
        m_pending = Pending{{}, {}, m_settings.RemoteAddress, m_settings.PortNumber};
    m_pending->address = address;
    m_pending->port = port;
    m_settings.PortNumber = port;
}

void ChosenServer::onSocketState(int state)
{
    // Whatever the settings now hold has just worked.
    if (state == SocketState::Connected)
        m_pending.reset();
}

void ChosenServer::takeBackUnconfirmed()
{
    if (!m_pending)
        return;
    if (m_settings.PortNumber == m_pending->port)
        m_settings.PortNumber = m_pending->portBefore;
    if (m_settings.RemoteAddress == m_pending->address)
        m_settings.RemoteAddress = m_pending->addressBefore;
    m_pending.reset();
}
