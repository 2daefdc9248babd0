// Two games talking over loopback, and one game against a scripted player.

#include "client/game/core/gametexts.h"
#include "client/game/core/tictactoelauncher.h"
#include "tests/support/eventwait.h"
#include "tests/support/loopbackpeer.h"
#include "tests/support/recordingpane.h"
#include "tests/support/stucklistener.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using LoopbackTest::kWaitMs;
using LoopbackTest::runUntil;

namespace {

constexpr Bgr kStatusColour = 0x00AA00;

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// One client's side: its launcher, a chat connection that is a flag and a
// list of sent messages, and its pane.
struct Side
{
    bool chatConnected = true;
    QStringList chatSent;
    RecordingPane pane;
    std::unique_ptr<TicTacToeLauncher> launcher;
    QStringList labels; // every label the open game showed, in order

    explicit Side(quint16 port)
    {
        launcher = std::make_unique<TicTacToeLauncher>(
            GameChatLink{[this] { return chatConnected; }, [this](const QString &m) { chatSent.append(m); },
                         [] { return QStringLiteral("127.0.0.1"); }, [] { return kStatusColour; }},
            &pane);
        launcher->setGamePort(port);
        launcher->setConnectLimitMs(5000);
        QObject::connect(launcher.get(), &TicTacToeLauncher::gameOpened, launcher.get(), [this](TicTacToeGame *game) {
            labels.append(game->label());
            QObject::connect(game, &TicTacToeGame::labelChanged, launcher.get(),
                             [this](const QString &label) { labels.append(label); });
        });
    }

    TicTacToeGame *game() const { return launcher->game(); }
};

// An inviter and the invited player, the invitation carried across by hand
// as the chat dispatcher would.
struct Players
{
    quint16 port = freePort();
    Side x{port};
    Side o{port};

    bool start()
    {
        const qsizetype sentBefore = x.chatSent.size();
        x.launcher->StartTicTacToe(1);
        if (x.chatSent.size() != sentBefore + 1 || x.chatSent.last() != QStringLiteral("ääTTTää"))
            return false;
        o.launcher->StartTicTacToe(2);
        return runUntil([&] {
            return x.game() && o.game() && x.game()->label() == GameText::YourTurnFirst
                   && o.game()->label() == GameText::WaitingOnRemoteFirst;
        });
    }

    // A click by one side, returning once the other side shows the mark.
    bool move(Side &mover, int place)
    {
        Side &other = &mover == &x ? o : x;
        mover.game()->clickCell(place);
        return runUntil([&] { return !other.game()->cell(place).isEmpty(); });
    }
};

// The inviter's game against a scripted invited player, greeting done.
struct AgainstScript
{
    quint16 port = freePort();
    Side x{port};
    LoopbackPeer peer;

    bool start()
    {
        x.launcher->StartTicTacToe(1);
        if (!peer.connectTo(port) || !runUntil([&] { return peer.messages == QStringList{"HIGHCLIGUY"}; }))
            return false;
        return deliver("HIGHSERGUY") && x.game()->label() == GameText::YourTurnFirst;
    }

    // Sends one message and returns once the game has read it.
    bool deliver(const QString &message)
    {
        auto *theirs = x.game()->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
        if (!theirs)
            return false;
        QSignalSpy read(theirs, &QTcpSocket::readyRead);
        peer.send(message);
        return read.wait(kWaitMs);
    }
};

QString boardOf(const TicTacToeGame *game)
{
    QString cells;
    for (int place = 1; place <= 9; ++place)
        cells += game->cell(place).isEmpty() ? QStringLiteral(".") : game->cell(place);
    return cells;
}

} // namespace

class GameConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void greeting()
    {
        Players players;
        QVERIFY(players.start());
        QCOMPARE(players.x.labels, QStringList({"Play!", GameText::WaitingForOtherPlayer, GameText::YourTurnFirst}));
        QCOMPARE(players.o.labels,
                 QStringList({"Play!", GameText::ConnectingToOtherPlayer, GameText::WaitingOnRemoteFirst}));
        QCOMPARE(players.x.game()->mySymbol(), QStringLiteral("x"));
        QCOMPARE(players.o.game()->mySymbol(), QStringLiteral("o"));
        QCOMPARE(players.x.game()->turn(), QStringLiteral("x"));
        QCOMPARE(players.o.chatSent, QStringList());
    }

    void winThenPlayAgain_data()
    {
        QTest::addColumn<bool>("winnerPresses");
        QTest::newRow("the winner presses Play Again") << true;
        QTest::newRow("the loser presses Play Again") << false;
    }
    // After X wins, O opens the next game, whoever pressed the button.
    void winThenPlayAgain()
    {
        QFETCH(bool, winnerPresses);
        Players p;
        QVERIFY(p.start());
        QVERIFY(p.move(p.x, 1));
        QCOMPARE(p.x.game()->label(), GameText::RemotePlayersTurn);
        QCOMPARE(p.o.game()->label(), GameText::YourTurn);
        QVERIFY(p.move(p.o, 4));
        QVERIFY(p.move(p.x, 2));
        QVERIFY(p.move(p.o, 5));
        QVERIFY(p.move(p.x, 3));
        QCOMPARE(boardOf(p.x.game()), QStringLiteral("xxxoo...."));
        QCOMPARE(boardOf(p.o.game()), QStringLiteral("xxxoo...."));
        QCOMPARE(p.x.game()->label(), GameText::YouWin);
        QCOMPARE(p.o.game()->label(), GameText::RemoteWins);
        QVERIFY(p.x.game()->playAgainVisible());
        QVERIFY(p.o.game()->playAgainVisible());
        QCOMPARE(p.o.game()->lastWinner(), QStringLiteral("x"));

        (winnerPresses ? p.x : p.o).game()->playAgain();
        QVERIFY(runUntil([&] { return !p.x.game()->playAgainVisible() && !p.o.game()->playAgainVisible(); }));
        QCOMPARE(p.o.game()->label(), GameText::LosersGoFirst);
        QCOMPARE(p.x.game()->label(), GameText::WaitingOnRemote);
        QCOMPARE(boardOf(p.x.game()), QStringLiteral("........."));
        QCOMPARE(boardOf(p.o.game()), QStringLiteral("........."));
        QVERIFY(p.move(p.o, 9));
        QCOMPARE(p.x.game()->cell(9), QStringLiteral("o"));
    }

    // A drawn first game: both see "Cats Game", and both agree that O, who
    // did not open it, opens the next one.
    void drawThenPlayAgain()
    {
        Players p;
        QVERIFY(p.start());
        // x o x / x o o / o x x
        for (auto [side, place] :
             {std::pair{'x', 1}, {'o', 2}, {'x', 3}, {'o', 5}, {'x', 4}, {'o', 6}, {'x', 8}, {'o', 7}, {'x', 9}})
            QVERIFY(p.move(side == 'x' ? p.x : p.o, place));
        QCOMPARE(p.x.game()->label(), GameText::CatsGame);
        QCOMPARE(p.o.game()->label(), GameText::CatsGame);
        QCOMPARE(p.x.game()->lastWinner(), QString());
        p.x.game()->playAgain();
        QVERIFY(runUntil([&] { return !p.o.game()->playAgainVisible(); }));
        QCOMPARE(p.o.game()->label(), GameText::LosersGoFirst);
        QCOMPARE(p.x.game()->label(), GameText::WaitingOnRemote);
        QCOMPARE(p.o.game()->turn(), QStringLiteral("o"));
        QCOMPARE(p.x.game()->turn(), QStringLiteral("o"));
    }

    // Clicks that the rules refuse change nothing and send nothing: the next
    // message the other player sees is the next real move.
    void refusedClicksSendNothing()
    {
        AgainstScript s;
        QVERIFY(s.start());
        TicTacToeGame *game = s.x.game();
        game->clickCell(5);
        QVERIFY(runUntil([&] { return s.peer.messages.size() == 2; }));
        game->clickCell(1); // out of turn
        QVERIFY(s.deliver("ITOOK:1"));
        QCOMPARE(game->label(), GameText::YourTurn);
        game->clickCell(1); // marked by the other player
        game->clickCell(5); // marked by this player
        game->clickCell(0); // no such cell
        game->clickCell(10);
        QCOMPARE(boardOf(game), QStringLiteral("o...x...."));
        game->clickCell(9);
        QVERIFY(s.deliver("ITOOK:2"));
        game->clickCell(3);
        QVERIFY(s.deliver("ITOOK:4"));
        game->clickCell(6);
        QVERIFY(runUntil([&] { return s.peer.messages.size() == 5; }));
        QCOMPARE(s.peer.messages, QStringList({"HIGHCLIGUY", "ITOOK:5", "ITOOK:9", "ITOOK:3", "ITOOK:6"}));
        // x holds 3, 5, 6 and 9: the column 3-6-9.
        QCOMPARE(game->label(), GameText::YouWin);
        game->clickCell(7); // after the game is over
        game->playAgain();
        QVERIFY(runUntil([&] { return s.peer.messages.size() == 6; }));
        QCOMPARE(s.peer.messages.last(), QStringLiteral("PlayAgain"));
        game->playAgain(); // the game is no longer over: nothing more
        QVERIFY(s.deliver("ITOOK:7"));
        QCOMPARE(game->cell(7), QStringLiteral("o"));
        QCOMPARE(s.peer.messages.size(), 6);
    }

    void messagesFromTheOtherPlayer_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("board"); // after it; x has taken 5 and o is to move
        QTest::addColumn<QString>("label");
        const QString waiting = GameText::RemotePlayersTurn;
        QTest::newRow("a move") << "ITOOK:1"
                                << "o...x...." << GameText::YourTurn;
        QTest::newRow("the cell is the last character") << "ITOOK:13"
                                                        << "..o.x...." << GameText::YourTurn;
        QTest::newRow("onto a marked cell") << "ITOOK:5"
                                            << "....x...." << waiting;
        QTest::newRow("cell 0") << "ITOOK:0"
                                << "....x...." << waiting;
        QTest::newRow("no cell") << "ITOOK:"
                                 << "....x...." << waiting;
        QTest::newRow("trailing blank") << "ITOOK:1 "
                                        << "....x...." << waiting;
        QTest::newRow("lower case prefix") << "itook:1"
                                           << "....x...." << waiting;
        QTest::newRow("play again during a game") << "PlayAgain"
                                                  << "....x...." << waiting;
        QTest::newRow("greeting again") << "HIGHCLIGUY"
                                        << "....x...." << waiting;
        QTest::newRow("anything else") << "hello"
                                       << "....x...." << waiting;
    }
    void messagesFromTheOtherPlayer()
    {
        QFETCH(QString, message);
        QFETCH(QString, board);
        QFETCH(QString, label);
        AgainstScript s;
        QVERIFY(s.start());
        s.x.game()->clickCell(5);
        QVERIFY(runUntil([&] { return s.peer.messages.size() == 2; }));
        QVERIFY(s.deliver(message));
        QCOMPARE(boardOf(s.x.game()), board);
        QCOMPARE(s.x.game()->label(), label);
    }

    // A move out of turn would make the two boards differ; it is ignored.
    void remoteMoveOutOfTurnIgnored()
    {
        AgainstScript s;
        QVERIFY(s.start());
        QVERIFY(s.deliver("ITOOK:9"));
        QCOMPARE(boardOf(s.x.game()), QStringLiteral("........."));
        QCOMPARE(s.x.game()->turn(), QStringLiteral("x"));
    }

    void closingEitherSide_data()
    {
        QTest::addColumn<bool>("inviterCloses");
        QTest::newRow("inviter closes") << true;
        QTest::newRow("invited closes") << false;
    }
    void closingEitherSide()
    {
        QFETCH(bool, inviterCloses);
        Players p;
        QVERIFY(p.start());
        QSignalSpy xClosed(p.x.game(), &TicTacToeGame::closed);
        QSignalSpy oClosed(p.o.game(), &TicTacToeGame::closed);
        (inviterCloses ? p.x : p.o).game()->closeGame();
        QVERIFY(runUntil([&] { return xClosed.count() == 1 && oClosed.count() == 1; }));
        QVERIFY(runUntil([&] { return !p.x.game() && !p.o.game(); }));
        // A new invitation opens a new game.
        QVERIFY(p.start());
        QCOMPARE(p.x.chatSent.size(), 2);
    }

    // One game per client: an invitation while it is open only shows it.
    void invitationWhileOpen()
    {
        Players p;
        QVERIFY(p.start());
        QSignalSpy shown(p.x.launcher.get(), &TicTacToeLauncher::gameShown);
        QSignalSpy opened(p.x.launcher.get(), &TicTacToeLauncher::gameOpened);
        TicTacToeGame *game = p.x.game();
        p.x.launcher->StartTicTacToe(1);
        p.x.launcher->StartTicTacToe(2);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(p.x.game(), game);
        QCOMPARE(game->mySymbol(), QStringLiteral("x"));
        QCOMPARE(p.x.chatSent.size(), 1);
        QVERIFY(game->isConnected());
    }

    void inviteWithoutChat()
    {
        Side x(freePort());
        x.chatConnected = false;
        QSignalSpy opened(x.launcher.get(), &TicTacToeLauncher::gameOpened);
        x.launcher->StartTicTacToe(1);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!x.game());
        QCOMPARE(x.chatSent, QStringList());
        QCOMPARE(x.pane.lines(), QStringList{"*** Not Connected."});
        const RecordingPane::Run *run = x.pane.appendOf("*** Not Connected.");
        QVERIFY(run);
        QVERIFY(run->bold);
        QCOMPARE(run->colour, kStatusColour);
        QVERIFY(!x.pane.appends().last().bold); // bold is switched off again
    }

    // Only the chat peer may join: a stranger is turned away and the real
    // player still gets in.
    void strangerTurnedAway()
    {
        Players p;
        p.x.launcher->StartTicTacToe(1);
        LoopbackPeer stranger;
        QVERIFY(stranger.connectTo(p.port, "127.0.0.2"));
        QVERIFY(runUntil([&] { return stranger.closedByOtherSide; }));
        QVERIFY(stranger.messages.isEmpty());
        QCOMPARE(p.x.game()->state(), TicTacToeGame::State::Listening);
        p.o.launcher->StartTicTacToe(2);
        QVERIFY(runUntil([&] { return p.x.game()->label() == GameText::YourTurnFirst; }));
    }

    void invitedCannotConnect_data()
    {
        QTest::addColumn<bool>("stuck");
        QTest::newRow("refused") << false;
        QTest::newRow("never completes") << true;
    }
    // The invited window closes without a word, promptly or at its limit.
    void invitedCannotConnect()
    {
        QFETCH(bool, stuck);
        Side o(freePort()); // nobody listens there
        StuckListener stuckPort;
        if (stuck) {
            QVERIFY(stuckPort.listen(freePort()));
            o.launcher->setGamePort(stuckPort.server.serverPort());
            o.launcher->setConnectLimitMs(300);
        }
        QSignalSpy opened(o.launcher.get(), &TicTacToeLauncher::gameOpened);
        o.launcher->StartTicTacToe(2);
        QCOMPARE(opened.count(), 1);
        QSignalSpy closed(o.game(), &TicTacToeGame::closed);
        QCOMPARE(closed.count(), 0); // never from inside StartTicTacToe
        QVERIFY(closed.wait(kWaitMs));
        QVERIFY(o.pane.appends().isEmpty());
    }

    void inviterPortTaken()
    {
        Side x(freePort());
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::Any, 0));
        x.launcher->setGamePort(holder.serverPort());
        x.launcher->StartTicTacToe(1);
        QSignalSpy closed(x.game(), &TicTacToeGame::closed);
        QVERIFY(closed.wait(kWaitMs));
        QVERIFY(runUntil([&] { return !x.game(); }));
    }
};

QTEST_GUILESS_MAIN(GameConnectionTest)
#include "tst_game_connection.moc"
