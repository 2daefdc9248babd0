// The game window: where it stands, what a click does, the end of a game,
// and closing.

#include "xwinfixture.h"

#include "game/ui/ttt.h"
#include "game/ui/tttcell.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace XwinTest;

namespace {

// Two clients in a peer session: the inviter's invitation is carried to the
// invited player by hand, as the chat dispatcher would.
struct Players
{
    ClientRig inviter;
    ClientRig invited;

    bool start()
    {
        if (!inviter.connectChat() || !invited.connectChat())
            return false;
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        inviter.channels.launcher().setGamePort(port);
        invited.channels.launcher().setGamePort(port);

        inviter.channels.StartTicTacToe(1);
        if (!runUntil([&] { return inviter.chatReceived().endsWith("ääTTTää"); }))
            return false;
        invited.channels.StartTicTacToe(2);
        return runUntil([&] { return x() && o() && x()->label()->text() == "Play! - Your Turn First"; });
    }

    ttt *x() const { return inviter.channels.gameWindow(); }
    ttt *o() const { return invited.channels.gameWindow(); }

    // A click on a cell, waiting until the other board shows the mark.
    bool click(ttt *mover, ttt *other, int place)
    {
        QTest::mouseClick(mover->cell(place), Qt::LeftButton);
        return runUntil([&] { return !other->cell(place)->mark().isEmpty(); });
    }
};

} // namespace

class TestXwinGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowStandsBesideTheMainWindowAndFollowsIt();
    void clicksPlayAGameToItsEnd();
    void closeBoxClosesBothWindows();
    void closeAllClosesTheGame();
};

void TestXwinGame::windowStandsBesideTheMainWindowAndFollowsIt()
{
    Players players;
    QVERIFY(players.start());
    ttt *window = players.x();
    QCOMPARE(window->windowTitle(), QString("Tic Tac Toe"));
    QCOMPARE(window->size(), QSize(3315 / 15, 3585 / 15));
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window->cell(1)->geometry(), QRect(24, 24, 41, 41));
    QCOMPARE(window->cell(9)->geometry(), QRect(152, 160, 41, 41));
    QCOMPARE(window->label()->geometry(), QRect(8, 224, 201, 17));
    QCOMPARE(window->playAgainButton()->geometry(), QRect(72, 104, 73, 25));
    QVERIFY(window->playAgainButton()->isHidden());

    QWidget &main = players.inviter.main;
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(main.frameGeometry().right() + 1, main.frameGeometry().top()));

    main.setGeometry(300, 120, 400, 350);
    players.inviter.channels.mainWindowGeometryChanged();
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(main.frameGeometry().right() + 1, main.frameGeometry().top()));

    // A second invitation only shows the open window.
    players.inviter.channels.StartTicTacToe(1);
    QCOMPARE(players.x(), window);
    QCOMPARE(players.inviter.chatReceived().count("ääTTTää"), 1);
}

void TestXwinGame::clicksPlayAGameToItsEnd()
{
    Players players;
    QVERIFY(players.start());
    ttt *x = players.x();
    ttt *o = players.o();
    QVERIFY(runUntil([&] { return o->label()->text() == "Waiting On Remote To Take Turn!"; }));

    // Out of turn: nothing happens on either board.
    QTest::mouseClick(o->cell(5), Qt::LeftButton);
    QVERIFY(o->cell(5)->mark().isEmpty());

    QVERIFY(players.click(x, o, 1));
    QCOMPARE(x->label()->text(), QString("Remote Players Turn!"));
    QCOMPARE(o->label()->text(), QString("Your Turn!"));
    QCOMPARE(o->cell(1)->mark(), QString("x"));
    QVERIFY(players.click(o, x, 4));
    QVERIFY(players.click(x, o, 2));
    QVERIFY(players.click(o, x, 5));
    QVERIFY(players.click(x, o, 3));

    QVERIFY(runUntil([&] { return o->label()->text() == "Remote Wins! - Play Again?"; }));
    QCOMPARE(x->label()->text(), QString("You Win! - Play Again?"));
    QVERIFY(x->playAgainButton()->isVisible());
    QVERIFY(o->playAgainButton()->isVisible());

    // The loser starts the next game, whoever presses the button.
    QTest::mouseClick(x->playAgainButton(), Qt::LeftButton);
    QVERIFY(runUntil([&] { return o->label()->text() == "Losers Go First! Your Turn!"; }));
    QCOMPARE(x->label()->text(), QString("Waiting On Remote To Take Turn."));
    QVERIFY(x->playAgainButton()->isHidden());
    QVERIFY(o->playAgainButton()->isHidden());
    for (int place = 1; place <= 9; ++place) {
        QVERIFY(x->cell(place)->mark().isEmpty());
        QVERIFY(o->cell(place)->mark().isEmpty());
    }
}

void TestXwinGame::closeBoxClosesBothWindows()
{
    Players players;
    QVERIFY(players.start());
    const QPointer<ttt> x = players.x();
    const QPointer<ttt> o = players.o();
    QVERIFY(o->close());
    QVERIFY(runUntil([&] { return x.isNull() && o.isNull(); }));
    QVERIFY(!players.inviter.channels.gameWindow());
    QVERIFY(!players.invited.channels.launcher().game());

    // The mark is cleared: a new invitation opens a new window.
    players.inviter.channels.StartTicTacToe(1);
    QVERIFY(players.x());
    QCOMPARE(players.x()->label()->text(), QString("Waiting For Other Player."));
}

void TestXwinGame::closeAllClosesTheGame()
{
    Players players;
    QVERIFY(players.start());
    const QPointer<ttt> x = players.x();
    const QPointer<ttt> o = players.o();
    // As the main window's unload does it: from an event.
    QTimer::singleShot(0, &players.invited.channels, [&] { players.invited.channels.closeAll(); });
    QVERIFY(runUntil([&] { return x.isNull() && o.isNull(); }));
}

QTEST_MAIN(TestXwinGame)
#include "tst_xwin_game.moc"
