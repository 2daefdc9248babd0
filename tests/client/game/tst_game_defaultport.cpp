// The game on the protocol's own port. It binds 4450, so CTest never runs it
// beside another test that does.

#include "client/game/core/tictactoelauncher.h"
#include "tests/support/eventwait.h"
#include "tests/support/loopbackpeer.h"

#include <QTest>

// Checks that a launcher given no port opens its game on 4450, by inviting with a stubbed chat
// link and then joining over a real loopback socket.
class GameDefaultPortTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invitationListensOn4450()
    {
        // Declared before the launcher, whose send callback holds it by reference, so it outlives
        // the launcher.
        QStringList sent;
        TicTacToeLauncher launcher({[] { return true; }, [&](const QString &m) { sent.append(m); },
                                    [] { return QStringLiteral("127.0.0.1"); }, [] { return Bgr(0); }},
                                   nullptr);
        launcher.StartTicTacToe(1);
        QVERIFY(launcher.game());
        QCOMPARE(launcher.game()->port(), quint16(4450));
        // The reported port alone does not prove that anything listens there; a connection that
        // receives the greeting does.
        LoopbackPeer invited;
        QVERIFY(invited.connectTo(4450));
        QVERIFY(LoopbackTest::runUntil([&] { return invited.messages == QStringList{"HIGHCLIGUY"}; }));
        // Compares the whole list, so a second chat message would fail as well as a missing one.
        QCOMPARE(sent, QStringList{QStringLiteral("ääTTTää")});
    }
};

QTEST_GUILESS_MAIN(GameDefaultPortTest)
#include "tst_game_defaultport.moc"
