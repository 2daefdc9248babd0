#pragma once

#include "client/game/core/tictactoerules.h"
#include "common/net/protocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

// One game of tic-tac-toe over its own connection: the inviter ("x") listens
// and greets, the invited player ("o") connects to the chat peer and answers,
// then each move and each new game crosses as one message.
//
// The window mirrors label(), cell() and playAgainVisible(), forwards clicks
// to clickCell() and its button to playAgain(), calls closeGame() when it is
// closed, and closes itself on closed(). closed() is emitted once, never from
// inside start().
class TicTacToeGame : public QObject
{
    Q_OBJECT

public:
    enum class Role { Inviter = 1, Invited = 2 };
    enum class State { NotStarted, Listening, Connecting, Connected, Closed };
    Q_ENUM(State)

    // How long the invited player's connection attempt may take.
    static constexpr int kConnectLimitMs = 30'000;

    // chatPeerAddress is the chat connection's peer: the invited player
    // connects there, and the inviter takes a game connection only from there.
    TicTacToeGame(Role role, const QString &chatPeerAddress, quint16 port = Game::Port,
                  int connectLimitMs = kConnectLimitMs, QObject *parent = nullptr);
    ~TicTacToeGame() override;

    // Opening the window: the inviter listens, the invited player connects.
    void start();
    // A click on cell 1 to 9; ignored unless connected, this player's turn
    // and the cell empty.
    void clickCell(int place);
    // The "Play Again" button; only while a game is over.
    void playAgain();
    // The window is closing: the connection closes, and the other player's
    // window with it.
    void closeGame();

    // One message from the other player. Every read of the connection comes
    // here as one message; public so that a test can hand it messages
    // directly, each whole and alone. Ignored unless connected.
    void handleMessage(const QString &message);

    Role role() const { return m_role; }
    State state() const { return m_state; }
    bool isConnected() const;
    QString label() const { return m_label; }
    bool playAgainVisible() const { return m_playAgainVisible; }
    QString cell(int place) const { return m_rules.cell(place); }
    QString mySymbol() const { return m_rules.mySymbol(); }
    QString turn() const { return m_rules.turn(); }
    QString lastWinner() const { return m_rules.lastWinner(); }
    const TicTacToeRules &rules() const { return m_rules; }
    quint16 port() const { return m_port; }

Q_SIGNALS:
    void stateChanged(TicTacToeGame::State state);
    void labelChanged(const QString &label);
    void cellChanged(int place, const QString &mark);
    void playAgainVisibleChanged(bool visible);
    void closed();

private:
    void setState(State state);
    void setLabel(const QString &label);
    void setPlayAgainVisible(bool visible);
    void send(const QString &message);
    void adoptSocket(QTcpSocket *socket);

    void onConnectionRequest();
    void onConnected();
    void onMessage();
    void onConnectionLost();
    void onRemoteMove(const QString &message);
    void showBoard();
    void checkBoard();
    void startNewGame();

    Role m_role;
    QString m_chatPeerAddress;
    quint16 m_port;
    int m_connectLimitMs;
    TicTacToeRules m_rules;

    State m_state = State::NotStarted;
    QString m_label;
    bool m_playAgainVisible = false;

    QTcpServer *m_listener = nullptr;
    QTcpSocket *m_socket = nullptr; // tttsock
    QTimer m_connectLimit;
};
