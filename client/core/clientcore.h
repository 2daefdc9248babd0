#pragma once

#include "client/core/chateventwatcher.h"
#include "client/core/chatsession.h"
#include "client/core/incomingdispatcher.h"
#include "client/core/inputline.h"
#include "client/core/outgoingcommands.h"
#include "client/core/userroster.h"

#include <QObject>

class WavePlayer;

// The client's chat logic wired together: the session, the dispatcher that
// reads its connection, the input line and the outgoing commands, all writing
// to one pane. The window creates one and mirrors its state.
//
// Behind the dispatcher, each message also reaches the roster of a server
// session's users and the watcher of events meant for the user, in that
// order, once the pane shows it.
class ClientCore : public QObject
{
    Q_OBJECT

public:
    // The settings, the pane and the player must outlive the core; the player
    // may be null (no sound).
    ClientCore(ClientSettings &settings, PaneSink &pane, WavePlayer *player, QObject *parent = nullptr);

    ChatSession &session() { return m_session; }
    IncomingDispatcher &dispatcher() { return m_dispatcher; }
    OutgoingCommands &commands() { return m_commands; }
    InputLine &inputLine() { return m_inputLine; }
    UserRoster &roster() { return m_roster; }
    ChatEventWatcher &events() { return m_events; }

    // The core's exit steps, safe to run more than once (closing the window,
    // "/quit", a termination signal): tcpClient closed, the player closed.
    void runExitSteps();

private:
    ChatSession m_session;
    IncomingDispatcher m_dispatcher;
    OutgoingCommands m_commands;
    InputLine m_inputLine;
    UserRoster m_roster;
    ChatEventWatcher m_events;
    WavePlayer *m_player;
};
