/*
 * Turns an invitation into a running game: an inviter's message goes out over the chat link first,
 * then the game is created, announced and started. When it closes, the slot frees for the next
 * invitation.
 */
#include "client/game/core/tictactoelauncher.h"

#include "client/game/core/gametexts.h"
#include "common/core/panesink.h"
#include "common/net/protocol.h"

TicTacToeLauncher::TicTacToeLauncher(GameChatLink link, PaneSink *pane, QObject *parent)
    : QObject(parent)
    , m_link(std::move(link))
    , m_pane(pane)
{
}

void TicTacToeLauncher::StartTicTacToe(int role)
{
    if (role != int(TicTacToeGame::Role::Inviter) && role != int(TicTacToeGame::Role::Invited))
        return;
    if (m_game) {
        // One game per client: a second invitation must not change the
        // running game's mark or connection.
        Q_EMIT gameShown(m_game);
        return;
    }
    if (role == int(TicTacToeGame::Role::Inviter)) {
        if (!m_link.isConnected()) {
            if (m_pane)
                Pane::appendLine(*m_pane, m_link.statusColour(), true, GameText::NotConnected);
            return;
        }
        m_link.send(Peer::GameInvite);
    }

    auto *game = new TicTacToeGame(TicTacToeGame::Role(role), m_link.remoteHostIP(), m_port, m_connectLimitMs, this);
    m_game = game;
    // Deletion is deferred because the game is still emitting closed() here.
    connect(game, &TicTacToeGame::closed, this, [this, game] {
        if (m_game == game)
            m_game = nullptr;
        game->deleteLater();
    });
    // Must precede start(), which already emits label and state changes the window has to see.
    Q_EMIT gameOpened(game);
    game->start();
}
