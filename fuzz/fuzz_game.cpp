// The tic-tac-toe game under an arbitrary other player. The game connection
// is a real loopback connection; the harness plays the other side and hands
// each of its messages over whole.
//
// The first record picks the role: 'i' invites (listens and greets), anything
// else is the invited player (connects). Then, by the first character:
//   'm'   a message from the other player (the rest)
//   'c'   a click on the cell of the following digit
//   'a'   the Play Again button
//   'q'   the window closes
//
// Invariants after every step: nine cells, each empty, "x" or "o", nothing
// outside them; the marks differ in number by one at most; Turn is "x", "o"
// or "None"; a game still on has no full line and a free cell; Play Again is
// shown exactly while a game is over.

#include "client/game/core/tictactoegame.h"
#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"
#include "fuzz/support/scriptrun.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <array>
#include <memory>

namespace {

using Rules = TicTacToeRules;

// The invited player's other side: a listener for the whole run.
QTcpServer &inviterListener()
{
    static QTcpServer *listener = [] {
        auto *server = new QTcpServer;
        if (!server->listen(QHostAddress::LocalHost, 0))
            FuzzApp::fail("no loopback port for the inviting player");
        return server;
    }();
    return *listener;
}

// A port for the inviting player's own listener, free when the run starts.
quint16 inviterPort()
{
    static const quint16 port = [] {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::Any, 0))
            FuzzApp::fail("no free port for the inviting player");
        return probe.serverPort();
    }();
    return port;
}

constexpr std::array<std::array<int, 3>, 8> kLines{{
    {1, 2, 3},
    {4, 5, 6},
    {7, 8, 9},
    {1, 4, 7},
    {2, 5, 8},
    {3, 6, 9},
    {1, 5, 9},
    {3, 5, 7},
}};

class GameRig
{
public:
    explicit GameRig(const QByteArray &setup)
    {
        inviting = setup.startsWith('i');
        const quint16 port = inviting ? inviterPort() : inviterListener().serverPort();
        game = std::make_unique<TicTacToeGame>(inviting ? TicTacToeGame::Role::Inviter : TicTacToeGame::Role::Invited,
                                               QStringLiteral("127.0.0.1"), port);
    }

    ~GameRig()
    {
        FuzzApp::closeAbruptly(other.get());
        game.reset();
        other.reset();
        FuzzApp::drainEvents();
        // A connection the game made but the rig never took belongs to no one.
        while (QTcpSocket *stale = inviterListener().nextPendingConnection()) {
            FuzzApp::closeAbruptly(stale);
            delete stale;
        }
    }

    bool start()
    {
        game->start();
        if (inviting) {
            other = std::make_unique<QTcpSocket>();
            other->connectToHost(QHostAddress::LocalHost, inviterPort());
        }
        return FuzzApp::pumpUntil([this] {
            if (!other) {
                if (QTcpSocket *socket = inviterListener().nextPendingConnection())
                    other.reset(socket);
            }
            return game->state() == TicTacToeGame::State::Connected || game->state() == TicTacToeGame::State::Closed;
        });
    }

    void run(const Record &record)
    {
        current = record.whole;
        switch (record.command) {
        case 'm': game->handleMessage(record.text); break;
        case 'c': game->clickCell(Records::leadingDigit(record)); break;
        case 'a': game->playAgain(); break;
        case 'q': game->closeGame(); break;
        default: return;
        }
        check();
    }

private:
    void check() const
    {
        const Rules &rules = game->rules();
        FUZZ_CHECK(game->cell(0).isEmpty() && game->cell(Rules::CellCount + 1).isEmpty(), current);
        int xs = 0;
        int os = 0;
        for (int place = 1; place <= Rules::CellCount; ++place) {
            const QString mark = game->cell(place);
            FUZZ_CHECK(mark.isEmpty() || mark == Rules::X || mark == Rules::O, current);
            xs += mark == Rules::X ? 1 : 0;
            os += mark == Rules::O ? 1 : 0;
        }
        FUZZ_CHECK(qAbs(xs - os) <= 1, "the marks are out of step after " + current);
        const QString turn = game->turn();
        FUZZ_CHECK(turn == Rules::X || turn == Rules::O || turn == Rules::None, current);
        if (!rules.isOver()) {
            FUZZ_CHECK(xs + os < Rules::CellCount, "a full board is still being played after " + current);
            for (const auto &line : kLines) {
                const QString first = game->cell(line[0]);
                const bool full = !first.isEmpty() && game->cell(line[1]) == first && game->cell(line[2]) == first;
                FUZZ_CHECK(!full, "a won game is still being played after " + current);
            }
        }
        FUZZ_CHECK(game->playAgainVisible() == rules.isOver(), current);
    }

    bool inviting = false;
    std::unique_ptr<TicTacToeGame> game;
    std::unique_ptr<QTcpSocket> other;
    QByteArray current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return runScript<GameRig>(data, size, "the game did not connect over loopback");
}
