/*
 * Hands one session by reference to the parts that need it and links them through its signals; Qt
 * runs direct slots in connection order, so the order of the connect calls sets who sees a message
 * first.
 */
#include "client/core/clientcore.h"

#include "common/core/waveplayer.h"

ClientCore::ClientCore(ClientSettings &settings, PaneSink &pane, WavePlayer *player, QObject *parent)
    : QObject(parent)
    , m_session(settings, pane)
    , m_dispatcher(m_session, settings, pane, player)
    , m_commands(m_session, settings, pane)
    , m_inputLine(m_session, m_commands, settings, pane)
    , m_events(m_session, settings)
    , m_player(player)
{
    connect(&m_session, &ChatSession::messageArrived, &m_dispatcher, &IncomingDispatcher::dispatch);
    // After the dispatcher: it decides whether the message made the session
    // a server session, and shows it.
    connect(&m_session, &ChatSession::messageArrived, &m_roster, [this, &settings](const QString &message) {
        // Both values are read afresh for each message, so a changed LocalName counts from the
        // next one.
        if (m_session.MultiMode())
            m_roster.serverMessage(message, settings.LocalName);
    });
    connect(&m_session, &ChatSession::messageArrived, &m_events, &ChatEventWatcher::messageShown);
    connect(&m_session, &ChatSession::multiModeChanged, &m_roster, [this](bool on) {
        // Otherwise users of the server session just left would stay in the roster.
        if (!on)
            m_roster.clear();
    });
}

void ClientCore::runExitSteps()
{
    m_session.runExitSteps();
    // Closed but not deleted, as the core only borrows the player.
    if (m_player)
        m_player->close();
}
