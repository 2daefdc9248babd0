#pragma once

#include "client/game/core/tictactoegame.h"
#include "common/core/bgr.h"

#include <QObject>
#include <QPointer>

#include <functional>

class PaneSink;

// What the game needs from the chat connection.
struct GameChatLink
{
    std::function<bool()> isConnected;         // the chat socket is connected
    std::function<void(const QString &)> send; // one message on the chat connection
    std::function<QString()> remoteHostIP;     // the chat peer's dotted address
    std::function<Bgr()> statusColour;         // ServerMessageColor
};

// StartTicTacToe: the one game of this client. An invitation, own or the
// peer's, opens a new game when none is open; while one is open it is only
// shown again, its connection and board left as they are, and nothing is sent.
//
// The window layer creates the game window on gameOpened() (before the game
// starts, so it sees every change) and raises it on gameShown(). The launcher
// owns each game and deletes it after its closed().
class TicTacToeLauncher : public QObject
{
    Q_OBJECT

public:
    TicTacToeLauncher(GameChatLink link, PaneSink *pane, QObject *parent = nullptr);

    // 1: this user invites ("/tttz0r"); 2: the peer has invited ("ääTTTää").
    void StartTicTacToe(int role);

    // The open game, or nullptr (the window-open mark).
    TicTacToeGame *game() const { return m_game; }

    // Tests move the game off the protocol's port and shorten the limit.
    void setGamePort(quint16 port) { m_port = port; }
    void setConnectLimitMs(int limitMs) { m_connectLimitMs = limitMs; }

Q_SIGNALS:
    void gameOpened(TicTacToeGame *game);
    void gameShown(TicTacToeGame *game);

private:
    GameChatLink m_link;
    PaneSink *m_pane;
    quint16 m_port = Game::Port;
    int m_connectLimitMs = TicTacToeGame::kConnectLimitMs;
    QPointer<TicTacToeGame> m_game;
};
