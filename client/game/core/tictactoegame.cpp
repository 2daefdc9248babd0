#include "client/game/core/tictactoegame.h"

#include "client/game/core/gametexts.h"
#include "common/net/cp1252.h"
#include "common/net/socketstate.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Game messages are at most ten bytes; more than this waits in the kernel.
constexpr qint64 kReadBuffer = 4096;

// Stop-and-wait traffic: a short message waiting for the previous one's
// delayed acknowledgement would add tens of milliseconds to every round.
void sendWithoutDelay(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

} // namespace

TicTacToeGame::TicTacToeGame(Role role, const QString &chatPeerAddress, quint16 port, int connectLimitMs,
                             QObject *parent)
    : QObject(parent)
    , m_role(role)
    , m_chatPeerAddress(chatPeerAddress)
    , m_port(port)
    , m_connectLimitMs(connectLimitMs)
    , m_rules(role == Role::Inviter ? TicTacToeRules::X : TicTacToeRules::O)
    , m_label(GameText::Play)
{
    m_connectLimit.setSingleShot(true);
    connect(&m_connectLimit, &QTimer::timeout, this, &TicTacToeGame::closeGame);
}

TicTacToeGame::~TicTacToeGame() = default;

bool TicTacToeGame::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TicTacToeGame::start()
{
    if (m_state != State::NotStarted)
        return;
    if (m_role == Role::Inviter) {
        m_listener = new QTcpServer(this);
        connect(m_listener, &QTcpServer::newConnection, this, &TicTacToeGame::onConnectionRequest);
        setLabel(GameText::WaitingForOtherPlayer);
        if (m_listener->listen(SocketState::ListenAddress, m_port)) {
            setState(State::Listening);
        } else {
            // A failed listen is a socket error like any other: the window closes.
            QTimer::singleShot(0, this, &TicTacToeGame::closeGame);
        }
    } else {
        setLabel(GameText::ConnectingToOtherPlayer);
        adoptSocket(new QTcpSocket(this));
        connect(m_socket, &QTcpSocket::connected, this, &TicTacToeGame::onConnected);
        setState(State::Connecting);
        m_connectLimit.start(m_connectLimitMs);
        // Connecting starts on the next turn of the event loop: a refusal on
        // this machine can be reported at once, and closed() must not fire
        // inside start().
        QTimer::singleShot(0, this, [this] {
            if (m_state == State::Connecting)
                m_socket->connectToHost(m_chatPeerAddress, m_port);
        });
    }
    m_rules.clearBoard();
    showBoard();
}

void TicTacToeGame::adoptSocket(QTcpSocket *socket)
{
    m_socket = socket;
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadBuffer);
    connect(m_socket, &QTcpSocket::readyRead, this, &TicTacToeGame::onMessage);
    connect(m_socket, &QTcpSocket::disconnected, this, &TicTacToeGame::onConnectionLost);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TicTacToeGame::onConnectionLost);
}

void TicTacToeGame::onConnectionRequest()
{
    const QHostAddress chatPeer(m_chatPeerAddress);
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // Only the chat peer plays; anyone else is turned away and the
        // invited player can still come.
        const bool fromChatPeer =
            !chatPeer.isNull()
            && SocketState::dottedAddress(socket->peerAddress()) == SocketState::dottedAddress(chatPeer);
        if (m_state != State::Listening || !fromChatPeer) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_listener->close();
        adoptSocket(socket);
        sendWithoutDelay(m_socket);
        setState(State::Connected);
        send(Game::Greeting);
    }
}

void TicTacToeGame::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_connectLimit.stop();
    sendWithoutDelay(m_socket);
    setState(State::Connected);
}

void TicTacToeGame::onConnectionLost()
{
    // An error on a connection that is still up (a failed write) is followed
    // by its close; everything else ends the game now.
    if (isConnected())
        return;
    closeGame();
}

void TicTacToeGame::onMessage()
{
    if (m_state != State::Connected)
        return;
    // One read is one message: each side writes each message alone.
    handleMessage(Cp1252::decode(m_socket->readAll()));
}

void TicTacToeGame::handleMessage(const QString &message)
{
    if (m_state != State::Connected)
        return;
    if (message == Game::GreetingAnswer) {
        if (m_role == Role::Inviter)
            setLabel(GameText::YourTurnFirst);
    } else if (message == Game::Greeting) {
        if (m_role == Role::Invited) {
            send(Game::GreetingAnswer);
            setLabel(GameText::WaitingOnRemoteFirst);
        }
    } else if (message.startsWith(Game::MovePrefix)) {
        onRemoteMove(message);
    } else if (message == Game::PlayAgain) {
        // Only a finished game is replaced: when both players press the
        // button at once, each side starts one new game, not two.
        if (m_rules.isOver())
            startNewGame();
    }
}

void TicTacToeGame::onRemoteMove(const QString &message)
{
    const QChar digit = message.back();
    const int place = digit.isDigit() ? digit.digitValue() : 0;
    // A move out of turn or onto a marked cell would leave the two boards
    // different; it is ignored.
    if (!m_rules.canPlaceRemote(place))
        return;
    m_rules.placeRemote(place);
    Q_EMIT cellChanged(place, m_rules.cell(place));
    setLabel(GameText::YourTurn);
    checkBoard();
}

void TicTacToeGame::clickCell(int place)
{
    if (!isConnected() || !m_rules.canPlaceMine(place))
        return;
    m_rules.placeMine(place);
    Q_EMIT cellChanged(place, m_rules.cell(place));
    send(Game::MovePrefix + QString::number(place));
    setLabel(GameText::RemotePlayersTurn);
    checkBoard();
}

void TicTacToeGame::checkBoard()
{
    if (m_rules.CheckBoard().isEmpty())
        return;
    switch (m_rules.outcome()) {
    case TicTacToeRules::Outcome::IWin: setLabel(GameText::YouWin); break;
    case TicTacToeRules::Outcome::RemoteWins: setLabel(GameText::RemoteWins); break;
    case TicTacToeRules::Outcome::Draw: setLabel(GameText::CatsGame); break;
    case TicTacToeRules::Outcome::Playing: break;
    }
    setPlayAgainVisible(true);
}

void TicTacToeGame::playAgain()
{
    if (!isConnected() || !m_rules.isOver())
        return;
    send(Game::PlayAgain);
    startNewGame();
}

void TicTacToeGame::startNewGame()
{
    const bool myTurn = m_rules.startNewGame();
    setLabel(myTurn ? GameText::LosersGoFirst : GameText::WaitingOnRemote);
    showBoard();
    setPlayAgainVisible(false);
}

void TicTacToeGame::closeGame()
{
    if (m_state == State::Closed)
        return;
    setState(State::Closed);
    m_connectLimit.stop();
    if (m_listener)
        m_listener->close();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
    Q_EMIT closed();
}

void TicTacToeGame::send(const QString &message)
{
    if (isConnected())
        m_socket->write(Cp1252::encode(message));
}

void TicTacToeGame::showBoard()
{
    for (int place = 1; place <= TicTacToeRules::CellCount; ++place)
        Q_EMIT cellChanged(place, m_rules.cell(place));
}

void TicTacToeGame::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void TicTacToeGame::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    Q_EMIT labelChanged(label);
}

void TicTacToeGame::setPlayAgainVisible(bool visible)
{
    if (m_playAgainVisible == visible)
        return;
    m_playAgainVisible = visible;
    Q_EMIT playAgainVisibleChanged(visible);
}
