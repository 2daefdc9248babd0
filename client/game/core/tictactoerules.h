#pragma once

#include <QList>
#include <QString>

#include <array>

// The rules of one player's board, with no connection and no window: both
// players run the same rules on the same moves and so reach the same result.
//
// Marks are "x" and "o"; Turn is "x", "o" or "None" (a game is over). Cells
// are numbered 1 to 9 row by row from the top left.
class TicTacToeRules
{
public:
    static inline const QString X = QStringLiteral("x");
    static inline const QString O = QStringLiteral("o");
    static inline const QString None = QStringLiteral("None");

    static constexpr int CellCount = 9;
    // What EndGame is given for a full board with no line.
    static constexpr int DrawMarker = 134;

    enum class Outcome { Playing, IWin, RemoteWins, Draw };

    explicit TicTacToeRules(const QString &mySymbol);

    QString mySymbol() const { return m_mySymbol; }
    QString otherSymbol() const { return m_mySymbol == X ? O : X; }
    QString turn() const { return m_turn; }
    QString lastWinner() const { return m_lastWinner; }
    Outcome outcome() const { return m_outcome; }
    bool isOver() const { return m_turn == None; }

    // "" for an empty cell, else its mark; "" also for a place outside 1 to 9.
    QString cell(int place) const;
    static bool isPlace(int place) { return place >= 1 && place <= CellCount; }

    // A fresh board for a new window: all cells empty, "x" to move.
    void clearBoard();

    // A mark may go only on an empty cell by the player whose turn it is.
    bool canPlaceMine(int place) const;
    bool canPlaceRemote(int place) const;
    // Place the mark and pass the turn to the other player.
    void placeMine(int place);
    void placeRemote(int place);

    // Tests the eight lines in order (1-2-3, 4-5-6, 7-8-9, 1-4-7, 2-5-8,
    // 3-6-9, 1-5-9, 3-5-7) and calls EndGame with the first cell of every
    // complete one, or with DrawMarker when none is complete and the board is
    // full. Gives the values EndGame was called with, in order.
    QList<int> CheckBoard();

    // Ends the game: the winner of the line through this cell wins, or the
    // draw marker makes it a draw; Turn becomes "None".
    Outcome EndGame(int cellOrDraw);

    // Starts the next game on an empty board and gives true when this player
    // moves first. The loser of the last won game moves first. While no game
    // has been won (only draws so far, LastWinner empty on both sides), the
    // mark that did not open the drawn game opens the next one: both players
    // know who opened, so both reach the same Turn.
    bool startNewGame();

private:
    void place(int place, const QString &mark, const QString &nextTurn);

    QString m_mySymbol;
    QString m_turn = X;
    QString m_lastWinner;
    QString m_openedBy = X; // the mark that moved first in the current game
    Outcome m_outcome = Outcome::Playing;
    std::array<QString, CellCount> m_cells;
};
