/*
 * Keeps one board, the turn and the last winner. A caller tests a move with canPlaceMine or
 * canPlaceRemote, places it, then runs CheckBoard, which ends the game through EndGame. The turn
 * is then None, which blocks both players until a new board starts.
 */
#include "client/game/core/tictactoerules.h"

#include <algorithm>

namespace {

struct Line
{
    int a, b, c;
};

// The order in which the lines are tested; each is named by its first cell.
constexpr std::array<Line, 8> kLines = {{
    {1, 2, 3},
    {4, 5, 6},
    {7, 8, 9}, // rows
    {1, 4, 7},
    {2, 5, 8},
    {3, 6, 9}, // columns
    {1, 5, 9},
    {3, 5, 7}, // diagonals
}};

} // namespace

// Any symbol other than "o" plays as "x".
TicTacToeRules::TicTacToeRules(const QString &mySymbol)
    : m_mySymbol(mySymbol == O ? O : X)
{
}

QString TicTacToeRules::cell(int place) const
{
    return isPlace(place) ? m_cells[place - 1] : QString();
}

// The last winner is kept; only startNewGame reads it to choose an opener.
void TicTacToeRules::clearBoard()
{
    m_cells.fill(QString());
    m_turn = X;
    m_openedBy = X;
    m_outcome = Outcome::Playing;
}

bool TicTacToeRules::canPlaceMine(int place) const
{
    return m_turn == m_mySymbol && isPlace(place) && m_cells[place - 1].isEmpty();
}

bool TicTacToeRules::canPlaceRemote(int place) const
{
    return m_turn == otherSymbol() && isPlace(place) && m_cells[place - 1].isEmpty();
}

void TicTacToeRules::placeMine(int place)
{
    this->place(place, m_mySymbol, otherSymbol());
}

void TicTacToeRules::placeRemote(int place)
{
    this->place(place, otherSymbol(), m_mySymbol);
}

// Checks only the range; turn and empty cell are the caller's to test first.
void TicTacToeRules::place(int place, const QString &mark, const QString &nextTurn)
{
    if (!isPlace(place))
        return;
    m_cells[place - 1] = mark;
    m_turn = nextTurn;
}

QList<int> TicTacToeRules::CheckBoard()
{
    QList<int> ended;
    // One move can complete two lines: "x" on 2, 3, 4 and 7 then taking 1 gives 1 twice, for 1-2-3
    // and 1-4-7.
    for (const Line &line : kLines) {
        const QString &mark = m_cells[line.a - 1];
        if (!mark.isEmpty() && mark == m_cells[line.b - 1] && mark == m_cells[line.c - 1]) {
            EndGame(line.a);
            ended.append(line.a);
        }
    }
    // A full board with a line is a win, so the draw test comes last.
    if (ended.isEmpty()) {
        const bool full = std::all_of(m_cells.begin(), m_cells.end(), [](const QString &c) { return !c.isEmpty(); });
        if (full) {
            EndGame(DrawMarker);
            ended.append(DrawMarker);
        }
    }
    return ended;
}

TicTacToeRules::Outcome TicTacToeRules::EndGame(int cellOrDraw)
{
    if (cellOrDraw == DrawMarker) {
        m_outcome = Outcome::Draw;
    } else {
        const QString winner = cell(cellOrDraw);
        if (!winner.isEmpty()) {
            m_lastWinner = winner;
            m_outcome = winner == m_mySymbol ? Outcome::IWin : Outcome::RemoteWins;
        }
    }
    m_turn = None;
    return m_outcome;
}

bool TicTacToeRules::startNewGame()
{
    // If "x" opened and drew, "o" opens next. Once "o" has won, "x" opens, and again after later
    // draws, since a draw leaves the last winner unchanged.
    const QString opener = m_lastWinner.isEmpty() ? (m_openedBy == X ? O : X)    // after draws only: alternate
                                                  : (m_lastWinner == X ? O : X); // the loser opens
    m_cells.fill(QString());
    m_turn = opener;
    m_openedBy = opener;
    m_outcome = Outcome::Playing;
    return opener == m_mySymbol;
}
