#pragma once

#include "client/core/panewriter.h"
#include "client/core/wakeupbell.h"
#include "common/net/messageassembler.h"

#include <QObject>

#include <optional>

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
    // Calls ring at most once every WakeUpBell::kMinRingIntervalMs.
    IncomingDispatcher(ChatSession &session, const ClientSettings &settings, PaneSink &pane, WavePlayer *player,
                       QObject *parent = nullptr);

    // One message of the connection, and what it follows there. The rest of
    // a message the network cut continues that message's text, whatever it
    // begins with: a tag inside a chat line is text, never a server's
    // message. A piece that carries no marker continues the message before
    // it only when that one may still have been arriving (a long message
    // that ended by the quiet time a moment ago); otherwise it is ignored.
    // Text from the other side never begins a pane line of its own through
    // a line break inside it (LineBreaks).
    void dispatch(const QString &message, MessageAssembler::Follows follows = MessageAssembler::Follows::Nothing);

Q_SIGNALS:
    // `StartReceive`: open a file receive towards hostIP.
    void startReceiveRequested(const QString &hostIP, quint16 port);
    // `StartTicTacToe` with role 2, the invited side.
    void startTicTacToeRequested(int role);

private:
    // How the text of the last message was shown, for a piece of it that
    // arrives on its own.
    struct TextStyle
    {
        ClientSettings::Colour colour;
        bool bold;
    };

    void HandleServerMessage(const QString &message);
    void continueText(const QString &piece);
    void peerMessage(const QString &message);
    void wakeUp();
    // The server has ended the session (kick, ban, full): the connection is
    // closed and the session ends before the reason is shown.
    void endedByServer(const QString &reason);

    ChatSession &m_session;
    const ClientSettings &m_settings;
    PaneWriter m_pane;
    WakeUpBell m_bell;
    std::optional<TextStyle> m_lastText;
};
