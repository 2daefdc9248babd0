#pragma once

#include "client/core/panewriter.h"

#include <QObject>

class ChatSession;
class ClientSettings;
class OutgoingCommands;

// Enter in the input line (txtSend): the client's own commands, and chat.
//
// In a peer session a chat line is shown at once and sent as "¥" + line; in a
// server session it goes out as typed and shows when the server echoes it.
class InputLine : public QObject
{
    Q_OBJECT

public:
    enum class AfterEnter { KeepText, ClearText };

    InputLine(ChatSession &session, OutgoingCommands &commands, const ClientSettings &settings, PaneSink &pane,
              QObject *parent = nullptr);

    // Handles the line as typed; the window clears the box on ClearText.
    AfterEnter enter(const QString &line);

    // The box refused a paste that would have made the line longer than a
    // message can be: the pane says so.
    void pasteRefused();

Q_SIGNALS:
    // "/tttz0r": `StartTicTacToe` with role 1, the inviting side. The game
    // sends the invitation, or says "*** Not Connected." itself.
    void startTicTacToeRequested(int role);
    // "/quit" or "/exit" in any case: the program shuts down as on closing.
    void quitRequested();

private:
    ChatSession &m_session;
    OutgoingCommands &m_commands;
    const ClientSettings &m_settings;
    PaneWriter m_pane;
};
