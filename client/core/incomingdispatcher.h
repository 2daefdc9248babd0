#pragma once

#include "panewriter.h"

#include <QObject>

class ChatSession;
class ClientSettings;
class WavePlayer;

// Everything that arrives on the chat connection: the peer protocol between
// two clients ("¥" messages and the markers), and the tagged messages of a
// dedicated server ("¶"), which switch the session to MultiMode.
//
// File offers and game invitations leave through signals; the side channels
// open their windows from there.
class IncomingDispatcher : public QObject
{
    Q_OBJECT

public:
    // The player may be null: wake-up calls are then shown but not played.
    IncomingDispatcher(ChatSession &session, const ClientSettings &settings, PaneSink &pane, WavePlayer *player,
                       QObject *parent = nullptr);

    // One read of the connection, handled as one message.
    void dispatch(const QString &message);

Q_SIGNALS:
    // `StartReceive`: open a file receive towards hostIP.
    void startReceiveRequested(const QString &hostIP, quint16 port);
    // `StartTicTacToe` with role 2, the invited side.
    void startTicTacToeRequested(int role);

private:
    void HandleServerMessage(const QString &message);
    void peerMessage(const QString &message);
    void wakeUp();
    // The server has ended the session (kick, ban, full): the connection is
    // closed and the session ends before the reason is shown.
    void endedByServer(const QString &reason);

    ChatSession &m_session;
    const ClientSettings &m_settings;
    PaneWriter m_pane;
    WavePlayer *m_player;
};
