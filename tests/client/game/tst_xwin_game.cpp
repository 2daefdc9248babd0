// The game window: where it stands, what a click does, the end of a game,
// and closing.

#include "client/game/ui/ttt.h"
#include "client/game/ui/tttcell.h"
#include "tests/support/accessibletree.h"
#include "tests/support/clientrig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using ClientUi::Ttt;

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

    Ttt *x() const { return inviter.channels.gameWindow(); }
    Ttt *o() const { return invited.channels.gameWindow(); }

    // A click on a cell, waiting until the other board shows the mark.
    bool click(Ttt *mover, Ttt *other, int place)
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
    // A screen reader finds every control of the game window named.
    void everyControlHasAName()
    {
        TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
        Ttt window(&game);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList unnamed = AccessibleTree::unnamedControls(window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void windowStandsBesideTheMainWindowAndFollowsIt();
    void clicksPlayAGameToItsEnd();
    void closeBoxClosesBothWindows();
    void closeAllClosesTheGame();
    void textFitsAtEveryFontSize_data();
    void textFitsAtEveryFontSize();
};

void TestXwinGame::windowStandsBesideTheMainWindowAndFollowsIt()
{
    Players players;
    QVERIFY(players.start());
    Ttt *window = players.x();
    QCOMPARE(window->windowTitle(), QString("Tic Tac Toe"));
    // The layout's size at the least: the label's text may need more room.
    QCOMPARE(window->width(), 3315 / 15);
    QVERIFY(window->height() >= 3585 / 15);
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window->cell(1)->geometry(), QRect(24, 24, 41, 41));
    QCOMPARE(window->cell(9)->geometry(), QRect(152, 160, 41, 41));
    QCOMPARE(window->label()->geometry(), QRect(8, 224, 201, 17));
    // The button stays over the middle of the board, grown to its caption.
    const QRect button = window->playAgainButton()->geometry();
    QCOMPARE(button.center(), QRect(72, 104, 73, 25).center());
    QVERIFY(button.width() >= 73 && button.height() >= 25);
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
    Ttt *x = players.x();
    Ttt *o = players.o();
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
    const QPointer<Ttt> x = players.x();
    const QPointer<Ttt> o = players.o();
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
    const QPointer<Ttt> x = players.x();
    const QPointer<Ttt> o = players.o();
    // As the main window's unload does it: from an event.
    QTimer::singleShot(0, &players.invited.channels, [&] { players.invited.channels.closeAll(); });
    QVERIFY(runUntil([&] { return x.isNull() && o.isNull(); }));
}

// Whatever font the desktop chooses, each label shows its every text whole
// (descenders included) inside the window, and the button shows its caption.
void TestXwinGame::textFitsAtEveryFontSize_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("changedWhileOpen");

    QTest::newRow("desktop font") << 0 << false;
    QTest::newRow("12 pt") << 12 << false;
    QTest::newRow("20 pt") << 20 << false;
    QTest::newRow("28 pt") << 28 << false;
    QTest::newRow("20 pt, chosen while the window is open") << 20 << true;
}

void TestXwinGame::textFitsAtEveryFontSize()
{
    QFETCH(int, pointSize);
    QFETCH(bool, changedWhileOpen);
    const QFont desktopFont = QApplication::font();
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    QFont chosen = desktopFont;
    if (pointSize > 0)
        chosen.setPointSize(pointSize);
    if (!changedWhileOpen)
        QApplication::setFont(chosen);

    TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
    Ttt window(&game);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (changedWhileOpen)
        QApplication::setFont(chosen);
    QTRY_COMPARE(window.label()->font().pointSize(), chosen.pointSize());

    const QStringList texts{"Play!",
                            "Waiting For Other Player.",
                            "Connecting To Other Player.",
                            "Waiting On Remote To Take Turn!",
                            "Play! - Your Turn First",
                            "Remote Players Turn!",
                            "Your Turn!",
                            "You Win! - Play Again?",
                            "Remote Wins! - Play Again?",
                            "Cats Game",
                            "Losers Go First! Your Turn!",
                            "Waiting On Remote To Take Turn."};
    QLabel *label = window.label();
    QVERIFY(window.rect().contains(label->geometry()));
    for (const QString &text : texts) {
        label->setText(text);
        const QSize needed(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
        QVERIFY2(label->size().expandedTo(needed) == label->size(),
                 qPrintable(QStringLiteral("\"%1\" needs %2x%3").arg(text).arg(needed.width()).arg(needed.height())));
    }
    QPushButton *button = window.playAgainButton();
    QVERIFY(window.rect().contains(button->geometry()));
    QCOMPARE(button->size().expandedTo(button->sizeHint()), button->size());
    for (int place = 1; place <= 9; ++place)
        QVERIFY(window.rect().contains(window.cell(place)->geometry()));
}

QTEST_MAIN(TestXwinGame)
#include "tst_xwin_game.moc"
