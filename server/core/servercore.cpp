#include "server/core/servercore.h"

#include "common/net/protocol.h"
#include "server/core/operatorcommands.h"
#include "server/core/relaycommands.h"
#include "server/core/usercommands.h"
#include "server/settings/serversettings.h"

ServerCore::ServerCore(ServerSettings &settings, PaneSink &pane, WavePlayer &player, const ServerLimits &limits,
                       QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_limits(limits)
    , m_panel(m_slots, settings)
    , m_pane(pane, settings)
    , m_outboxes(m_slots, m_limits)
    , m_server(settings, m_slots, m_outboxes, m_pane, m_panel, m_bans, m_limits)
    , m_context{settings, m_slots, m_outboxes, m_pane, m_panel, m_bans, m_server, player, m_limits}
    , m_dispatcher(m_context)
{
    connect(&m_server, &ChatServer::clientData, this, [this](int slot, const QString &text) {
        m_dispatcher.ProcessClientData(text, slot, DispatchOrigin::Connection);
    });
    connect(&m_server, &ChatServer::clientLeaving, this, [this](int, const QString &name) {
        m_dispatcher.ProcessClientData(Wire::CloseNotice + name, 0, DispatchOrigin::ServerControls);
    });
}

ServerCore::~ServerCore() = default;

void ServerCore::startOrStop()
{
    if (m_panel.isShown(PanelState::Picture::StartPic))
        m_server.start();
    else if (m_panel.isShown(PanelState::Picture::StopPic))
        m_server.stop();
}

void ServerCore::sendOperatorLine(const QString &text)
{
    m_dispatcher.userCommands().sendOperatorLine(text);
}

void ServerCore::selectSlot(int slot)
{
    m_panel.selectSlot(slot);
}

void ServerCore::kickSelected()
{
    m_dispatcher.operatorCommands().kickSelected();
}

void ServerCore::banSelected()
{
    m_dispatcher.operatorCommands().banSelected();
}

void ServerCore::opSelected()
{
    m_dispatcher.operatorCommands().opSelected();
}

void ServerCore::deopSelected()
{
    m_dispatcher.operatorCommands().deopSelected();
}

bool ServerCore::checkUsersToBeep()
{
    return m_dispatcher.relayCommands().checkUsersToBeep();
}

void ServerCore::sendWakey(const QString &target)
{
    m_dispatcher.relayCommands().sendWakey(target);
}

bool ServerCore::sendPrivateMessage(const QString &recipient, const QString &contents)
{
    return m_dispatcher.relayCommands().sendPrivateMessage(recipient, contents);
}

void ServerCore::recolourUsers()
{
    using C = ServerSettings::Colour;
    for (int i = 1; i <= m_slots.slotCount(); ++i) {
        switch (m_slots.at(i).status) {
        case SlotStatus::Op: m_slots.setNameColour(i, m_settings.colour(C::Operator)); break;
        case SlotStatus::Connecting: m_slots.setNameColour(i, m_settings.colour(C::ConnectingUser)); break;
        case SlotStatus::NonOp: m_slots.setNameColour(i, m_settings.colour(C::NormalUser)); break;
        }
    }
}

bool ServerCore::isIdle() const
{
    return m_outboxes.isIdle() && m_dispatcher.suspendedCount() == 0;
}
