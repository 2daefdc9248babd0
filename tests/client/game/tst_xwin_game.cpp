// The game window: where it stands, what a click does, the end of a game,
// and closing; the same game played from the keyboard and read by a screen
// reader.

#include "client/game/ui/ttt.h"
#include "client/game/ui/tttboard.h"
#include "client/game/ui/tttcell.h"
#include "common/core/announcer.h"
#include "tests/support/accessibletree.h"
#include "tests/support/clientrig.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using ClientUi::Ttt;

using namespace XwinTest;

namespace {

void press(QWidget *window, Qt::Key key);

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

    // The keys, then Enter on the cell they lead to, waiting until the other
    // board shows the mark there.
    bool play(Ttt *mover, Ttt *other, const QList<Qt::Key> &keys, int place)
    {
        for (const Qt::Key key : keys)
            press(mover, key);
        if (mover->focusWidget() != mover->cell(place))
            return false;
        press(mover, Qt::Key_Return);
        return runUntil([&] { return !other->cell(place)->mark().isEmpty(); });
    }
};

// A key as the window's own keyboard input, to whatever holds its focus.
void press(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// A cell's place on its board, 0 when the widget is none of its cells.
int placeOf(const Ttt &window, const QWidget *widget)
{
    for (int place = 1; place <= 9; ++place) {
        if (window.cell(place) == widget)
            return place;
    }
    return 0;
}

// Where a widget stands in its window.
QRect inWindow(const QWidget *widget)
{
    return {widget->mapTo(widget->window(), QPoint()), widget->size()};
}

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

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
    void tabEntersAndLeavesTheBoard();
    void arrowKeysMoveAroundTheBoard_data();
    void arrowKeysMoveAroundTheBoard();
    void focusedCellWearsAFrame();
    void keysPlayAGameToItsEnd();
    void boardReadsAsAListOfNamedCells();
    void theArrowsReachEveryCellOneNameAtATime();
    void movesAndTurnsAreSaid();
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
    QCOMPARE(inWindow(window->cell(1)), QRect(24, 24, 41, 41));
    QCOMPARE(inWindow(window->cell(9)), QRect(152, 160, 41, 41));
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

// The board is one stop of the tab chain: Tab enters it at the cell last
// focused, and goes on to "Play Again" while it is shown, which Enter and
// Space press.
void TestXwinGame::tabEntersAndLeavesTheBoard()
{
    TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
    Ttt window(&game);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    press(&window, Qt::Key_Tab);
    QCOMPARE(placeOf(window, window.focusWidget()), 5);
    press(&window, Qt::Key_Right);
    QCOMPARE(placeOf(window, window.focusWidget()), 6);
    press(&window, Qt::Key_Tab);
    QCOMPARE(placeOf(window, window.focusWidget()), 6); // nothing else to go to

    window.playAgainButton()->show();
    press(&window, Qt::Key_Tab);
    QCOMPARE(window.focusWidget(), window.playAgainButton());
    QSignalSpy pressed(window.playAgainButton(), &QPushButton::clicked);
    press(&window, Qt::Key_Return);
    press(&window, Qt::Key_Enter);
    press(&window, Qt::Key_Space);
    QCOMPARE(pressed.size(), 3);
    press(&window, Qt::Key_Tab);
    QCOMPARE(placeOf(window, window.focusWidget()), 6);
    press(&window, Qt::Key_Backtab);
    QCOMPARE(window.focusWidget(), window.playAgainButton());

    // A click makes its cell the one Tab comes back to.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.cell(1), Qt::LeftButton);
    QCOMPARE(placeOf(window, window.focusWidget()), 1);
    press(&window, Qt::Key_Tab);
    press(&window, Qt::Key_Tab);
    QCOMPARE(placeOf(window, window.focusWidget()), 1);
}

// From the middle cell; the arrows wrap at the edges, so every cell is in
// reach of every direction.
void TestXwinGame::arrowKeysMoveAroundTheBoard_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("place");

    QTest::newRow("right") << QList<Qt::Key>{Qt::Key_Right} << 6;
    QTest::newRow("up, left") << QList<Qt::Key>{Qt::Key_Up, Qt::Key_Left} << 1;
    QTest::newRow("down, right") << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Right} << 9;
    QTest::newRow("left wraps to the row's end") << QList<Qt::Key>{Qt::Key_Left, Qt::Key_Left} << 6;
    QTest::newRow("down wraps to the column's top") << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("other keys stay") << QList<Qt::Key>{Qt::Key_A, Qt::Key_Home, Qt::Key_Escape} << 5;
}

void TestXwinGame::arrowKeysMoveAroundTheBoard()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, place);
    TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
    Ttt window(&game);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    press(&window, Qt::Key_Tab);
    for (const Qt::Key key : keys)
        press(&window, key);
    QCOMPARE(placeOf(window, window.focusWidget()), place);
}

void TestXwinGame::focusedCellWearsAFrame()
{
    TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
    Ttt window(&game);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(&window, Qt::Key_Tab);
    QVERIFY(window.cell(5)->hasFocus());
    const QImage focused = window.cell(5)->grab().toImage();
    press(&window, Qt::Key_Right);
    QVERIFY(window.cell(6)->hasFocus());
    QVERIFY(window.cell(5)->grab().toImage() != focused);
    QCOMPARE(window.cell(6)->grab().toImage(), focused);
}

// Enter and Space do what a click does, and nothing a click would not: no
// move out of turn, none on a full cell. When the game ends the focus goes
// to "Play Again", and back to the board when it is pressed.
void TestXwinGame::keysPlayAGameToItsEnd()
{
    Players players;
    QVERIFY(players.start());
    Ttt *x = players.x();
    Ttt *o = players.o();
    QVERIFY(runUntil([&] { return o->label()->text() == "Waiting On Remote To Take Turn!"; }));
    press(x, Qt::Key_Tab);
    press(o, Qt::Key_Tab);

    QVERIFY(players.play(x, o, {}, 5));
    QCOMPARE(o->label()->text(), QString("Your Turn!"));
    // Out of turn, and on a full cell: nothing, on either board.
    press(x, Qt::Key_Right);
    press(x, Qt::Key_Space);
    QVERIFY(x->cell(6)->mark().isEmpty());
    press(o, Qt::Key_Space);
    QCOMPARE(o->cell(5)->mark(), QString("x"));
    QCOMPARE(o->label()->text(), QString("Your Turn!"));

    QVERIFY(players.play(o, x, {Qt::Key_Left}, 4));
    QVERIFY(players.play(x, o, {Qt::Key_Up, Qt::Key_Left, Qt::Key_Left}, 1));
    QVERIFY(players.play(o, x, {Qt::Key_Right, Qt::Key_Right}, 6));
    QVERIFY(players.play(x, o, {Qt::Key_Left, Qt::Key_Down, Qt::Key_Down}, 9));

    QVERIFY(runUntil([&] { return o->label()->text() == "Remote Wins! - Play Again?"; }));
    QCOMPARE(x->focusWidget(), x->playAgainButton());
    QCOMPARE(o->focusWidget(), o->playAgainButton());

    press(o, Qt::Key_Space);
    QVERIFY(runUntil([&] { return o->label()->text() == "Losers Go First! Your Turn!"; }));
    QVERIFY(o->playAgainButton()->isHidden());
    QCOMPARE(placeOf(*o, o->focusWidget()), 6);
    QVERIFY(runUntil([&] { return x->playAgainButton()->isHidden(); }));
    QCOMPARE(placeOf(*x, x->focusWidget()), 9);
    QVERIFY(players.play(o, x, {}, 6));
}

// The board reads as a list of its nine cells, row by row, each by its
// place and mark, changing with the game, and pressed to play. It is no
// table: a screen reader reads a table's whole row on each move up or down.
void TestXwinGame::boardReadsAsAListOfNamedCells()
{
    Players players;
    QVERIFY(players.start());
    Ttt *x = players.x();
    Ttt *o = players.o();

    QAccessibleInterface *board = accessibleOf(x->board());
    QCOMPARE(board->role(), QAccessible::List);
    QVERIFY(!board->tableInterface());
    QCOMPARE(board->text(QAccessible::Name), QString("Board"));
    QCOMPARE(board->text(QAccessible::Description), QString("Play! - Your Turn First"));
    QCOMPARE(board->childCount(), 9);
    for (int place = 1; place <= 9; ++place) {
        QAccessibleInterface *cell = board->child(place - 1);
        QCOMPARE(cell->object(), x->cell(place));
        QCOMPARE(cell->role(), QAccessible::ListItem);
        QVERIFY(!cell->tableCellInterface());
        QCOMPARE(cell->parent()->object(), x->board());
        QCOMPARE(cell->text(QAccessible::Name),
                 QStringLiteral("Row %1, Column %2: Empty").arg((place - 1) / 3 + 1).arg((place - 1) % 3 + 1));
    }

    // Pressed through the tree, a cell plays as a click does.
    QAccessibleInterface *xCorner = accessibleOf(x->cell(1));
    QVERIFY(xCorner->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    xCorner->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(runUntil([&] { return o->cell(1)->mark() == "x"; }));
    QCOMPARE(xCorner->text(QAccessible::Name), QString("Row 1, Column 1: X"));
    QCOMPARE(xCorner->text(QAccessible::Value), QString("X"));
    QCOMPARE(accessibleOf(o->cell(1))->text(QAccessible::Name), QString("Row 1, Column 1: X"));

    // And does nothing a click would not.
    accessibleOf(o->cell(1))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(o->cell(1)->mark(), QString("x"));
    accessibleOf(x->cell(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(x->cell(2)->mark().isEmpty());

    accessibleOf(o->cell(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(runUntil([&] { return x->cell(2)->mark() == "o"; }));
    QCOMPARE(accessibleOf(x->cell(2))->text(QAccessible::Value), QString("O"));

    // The end of the game: the board and the button say how it ended.
    QVERIFY(players.click(x, o, 5));
    QVERIFY(players.click(o, x, 3));
    QVERIFY(players.click(x, o, 9));
    QVERIFY(runUntil([&] { return x->playAgainButton()->isVisible(); }));
    QCOMPARE(board->text(QAccessible::Description), QString("You Win! - Play Again?"));
    const AccessibleTree::Node button = AccessibleTree::find(*x, QStringLiteral("Command3"));
    QCOMPARE(button.role, QAccessible::PushButton);
    QCOMPARE(button.name, QString("Play Again"));
    QCOMPARE(button.description, QString("You Win! - Play Again?"));
    QVERIFY(!button.state.invisible);
    QCOMPARE(AccessibleTree::find(*x, QStringLiteral("Label1")).name, QString("You Win! - Play Again?"));
}

// A walk with the arrows over the whole board: each key leaves the focus on
// one cell, which a screen reader finds focused under its own name.
void TestXwinGame::theArrowsReachEveryCellOneNameAtATime()
{
    TicTacToeGame game(TicTacToeGame::Role::Inviter, QStringLiteral("127.0.0.1"), 0);
    Ttt window(&game);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.cell(4)->setMark(QStringLiteral("o"));
    window.cell(8)->setMark(QStringLiteral("x"));

    struct Step
    {
        Qt::Key key;
        QString heard;
    };
    const QList<Step> walk{
        {Qt::Key_Tab, "Row 2, Column 2: Empty"},   {Qt::Key_Up, "Row 1, Column 2: Empty"},
        {Qt::Key_Left, "Row 1, Column 1: Empty"},  {Qt::Key_Down, "Row 2, Column 1: O"},
        {Qt::Key_Down, "Row 3, Column 1: Empty"},  {Qt::Key_Right, "Row 3, Column 2: X"},
        {Qt::Key_Right, "Row 3, Column 3: Empty"}, {Qt::Key_Up, "Row 2, Column 3: Empty"},
        {Qt::Key_Up, "Row 1, Column 3: Empty"},
    };
    QSet<QWidget *> reached;
    for (const Step &step : walk) {
        press(&window, step.key);
        QWidget *focused = window.focusWidget();
        QVERIFY(placeOf(window, focused) > 0);
        reached.insert(focused);
        QAccessibleInterface *cell = accessibleOf(focused);
        QVERIFY(cell->state().focused);
        QCOMPARE(cell->text(QAccessible::Name), step.heard);
        QCOMPARE(accessibleOf(window.board())->focusChild(), cell);
    }
    QCOMPARE(reached.size(), 9);
}

// The opening, each move, whose turn it is and the result are said to a
// listening screen reader, wherever the focus is.
void TestXwinGame::movesAndTurnsAreSaid()
{
    Players players;
    QVERIFY(players.start());
    Ttt *x = players.x();
    Ttt *o = players.o();
    // A screen reader comes to listen.
    QAccessible::setActive(true);
    const auto gone = qScopeGuard([] { QAccessible::setActive(false); });
    x->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(x));
    QSignalSpy said(x->findChild<Announcer *>(), &Announcer::announcement);
    QStringList heard;
    const auto saidSoFar = [&] {
        heard.clear();
        for (const QList<QVariant> &arguments : said)
            heard.append(arguments.at(0).toString());
        return heard.join(QStringLiteral(" | "));
    };

    QVERIFY(players.click(x, o, 5));
    QVERIFY(runUntil([&] { return saidSoFar().contains("X at row 2, column 2"); }));
    QVERIFY(players.click(o, x, 1));
    QVERIFY(runUntil([&] { return saidSoFar().contains("O at row 1, column 1"); }));
    QVERIFY2(saidSoFar().contains("Your Turn!"), qPrintable(saidSoFar()));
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
        QVERIFY(window.rect().contains(inWindow(window.cell(place))));
}

QTEST_MAIN(TestXwinGame)
#include "tst_xwin_game.moc"
