/*
 * Builds the chat parts around one session and pane, and hands each message the session emits to
 * the dispatcher.
 */
#include "client/core/clientcore.h"

#include "common/core/waveplayer.h"

// The session is built first because the next three parts are constructed with it.
ClientCore::ClientCore(ClientSettings &settings, PaneSink &pane, WavePlayer *player, QObject *parent)
    : QObject(parent)
    , m_session(settings, pane)
    , m_dispatcher(m_session, settings, pane, player)
    , m_commands(m_session, settings, pane)
    , m_inputLine(m_session, m_commands, settings, pane)
    , m_player(player)
{
    connect(&m_session, &ChatSession::messageArrived, &m_dispatcher, &IncomingDispatcher::dispatch);
}

void ClientCore::runExitSteps()
{
    m_session.runExitSteps();
    if (m_player)
        m_player->close();
}
