// The board rules on their own: lines, draws, turns and who opens a new game.

#include "client/game/core/tictactoerules.h"

#include <QTest>

namespace {

// A board from nine characters, row by row: "x", "o" or "." for empty.
// The marks are placed directly, without turns.
TicTacToeRules boardOf(const QString &cells, const QString &mySymbol)
{
    TicTacToeRules rules(mySymbol);
    rules.clearBoard();
    for (int place = 1; place <= 9; ++place) {
        const QChar c = cells.at(place - 1);
        if (c == u'.')
            continue;
        if (QString(c) == mySymbol)
            rules.placeMine(place);
        else
            rules.placeRemote(place);
    }
    return rules;
}

using Outcome = TicTacToeRules::Outcome;

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkBoard_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QList<int>>("endGames");
        QTest::addColumn<int>("outcomeForX"); // Outcome as seen by the "x" player
        QTest::addColumn<QString>("lastWinner");
        using L = QList<int>;
        const int win = int(Outcome::IWin), loss = int(Outcome::RemoteWins), draw = int(Outcome::Draw),
                  playing = int(Outcome::Playing);
        QTest::newRow("row 1-2-3") << "xxxoo...." << L{1} << win << "x";
        QTest::newRow("row 4-5-6") << "oo.xxx..." << L{4} << win << "x";
        QTest::newRow("row 7-8-9") << "oo.o..xxx" << L{7} << win << "x";
        QTest::newRow("column 1-4-7") << "oxxo..o.." << L{1} << loss << "o";
        QTest::newRow("column 2-5-8") << "xo..ox.ox" << L{2} << loss << "o";
        QTest::newRow("column 3-6-9") << "x.o.xo..o" << L{3} << loss << "o";
        QTest::newRow("diagonal 1-5-9") << "xo.ox...x" << L{1} << win << "x";
        QTest::newRow("diagonal 3-5-7") << "oxx.xox.." << L{3} << win << "x";
        QTest::newRow("full board, no line") << "xoxxoooxx" << L{134} << draw << "";
        QTest::newRow("ninth mark completes a line") << "xoxoxooxx" << L{1} << win << "x";
        QTest::newRow("two lines at once") << "xxxox.xoo" << L{1, 3} << win << "x";
        QTest::newRow("empty board") << "........." << L{} << playing << "";
        QTest::newRow("empty row is no line") << "...xoxoxo" << L{} << playing << "";
        QTest::newRow("mixed row") << "xox......" << L{} << playing << "";
    }
    void checkBoard()
    {
        QFETCH(QString, cells);
        QFETCH(QList<int>, endGames);
        QFETCH(int, outcomeForX);
        QFETCH(QString, lastWinner);

        TicTacToeRules x = boardOf(cells, "x");
        QCOMPARE(x.CheckBoard(), endGames);
        QCOMPARE(int(x.outcome()), outcomeForX);
        QCOMPARE(x.lastWinner(), lastWinner);
        QCOMPARE(x.isOver(), !endGames.isEmpty());

        // The other player reaches the mirror result on the same board.
        TicTacToeRules o = boardOf(cells, "o");
        QCOMPARE(o.CheckBoard(), endGames);
        const Outcome mirrored = outcomeForX == int(Outcome::IWin)         ? Outcome::RemoteWins
                                 : outcomeForX == int(Outcome::RemoteWins) ? Outcome::IWin
                                                                           : Outcome(outcomeForX);
        QCOMPARE(o.outcome(), mirrored);
        QCOMPARE(o.lastWinner(), lastWinner);
    }

    void drawKeepsLastWinner()
    {
        TicTacToeRules rules("x");
        rules.clearBoard();
        rules.EndGame(TicTacToeRules::DrawMarker);
        QCOMPARE(rules.lastWinner(), QString());
        rules = boardOf("ooo......", "x");
        rules.CheckBoard();
        QCOMPARE(rules.lastWinner(), QStringLiteral("o"));
        rules.EndGame(TicTacToeRules::DrawMarker);
        QCOMPARE(rules.lastWinner(), QStringLiteral("o"));
        QCOMPARE(rules.turn(), TicTacToeRules::None);
    }

    void turns()
    {
        TicTacToeRules x("x");
        x.clearBoard();
        QCOMPARE(x.turn(), QStringLiteral("x"));
        QVERIFY(x.canPlaceMine(5));
        QVERIFY(!x.canPlaceRemote(5)); // not the other player's turn
        QVERIFY(!x.canPlaceMine(0));
        QVERIFY(!x.canPlaceMine(10));
        x.placeMine(5);
        QCOMPARE(x.turn(), QStringLiteral("o"));
        QVERIFY(!x.canPlaceMine(1));   // out of turn
        QVERIFY(!x.canPlaceRemote(5)); // marked
        QVERIFY(x.canPlaceRemote(1));
        x.placeRemote(1);
        QCOMPARE(x.cell(1), QStringLiteral("o"));
        QCOMPARE(x.cell(5), QStringLiteral("x"));
        QCOMPARE(x.turn(), QStringLiteral("x"));
        x.EndGame(TicTacToeRules::DrawMarker);
        QVERIFY(!x.canPlaceMine(2)); // game over
        QVERIFY(!x.canPlaceRemote(2));
    }

    void whoOpensTheNextGame_data()
    {
        QTest::addColumn<QStringList>("results"); // each finished game: "x", "o" or "draw"
        QTest::addColumn<QString>("opener");
        QTest::newRow("x won: the loser o opens") << QStringList{"x"} << "o";
        QTest::newRow("o won: the loser x opens") << QStringList{"o"} << "x";
        QTest::newRow("first game drawn: o, who did not open it") << QStringList{"draw"} << "o";
        QTest::newRow("two draws: openers alternate") << QStringList{"draw", "draw"} << "x";
        QTest::newRow("draw after x won: o lost last") << QStringList{"x", "draw"} << "o";
        QTest::newRow("draw after o won, then x lost again") << QStringList{"o", "draw", "draw"} << "x";
    }
    // Both players apply the same history and reach the same opener: exactly
    // one of them is told to move first.
    void whoOpensTheNextGame()
    {
        QFETCH(QStringList, results);
        QFETCH(QString, opener);
        TicTacToeRules x("x"), o("o");
        x.clearBoard();
        o.clearBoard();
        bool xFirst = false, oFirst = false;
        for (const QString &result : results) {
            finish(x, result);
            finish(o, result);
            xFirst = x.startNewGame();
            oFirst = o.startNewGame();
        }
        QCOMPARE(x.turn(), opener);
        QCOMPARE(o.turn(), opener);
        QCOMPARE(xFirst, opener == "x");
        QCOMPARE(oFirst, opener == "o");
        for (int place = 1; place <= 9; ++place)
            QCOMPARE(x.cell(place), QString());
    }

private:
    // Ends the current game: a draw, or a win of the given mark (its mark on
    // the empty first cell, ended as a line through that cell).
    static void finish(TicTacToeRules &rules, const QString &result)
    {
        if (result == "draw") {
            rules.EndGame(TicTacToeRules::DrawMarker);
            return;
        }
        if (result == rules.mySymbol())
            rules.placeMine(1);
        else
            rules.placeRemote(1);
        rules.EndGame(1);
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_game_rules.moc"
