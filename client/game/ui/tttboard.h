#pragma once

#include "client/game/core/tictactoerules.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace ClientUi {

class TttCell;

// The game board: its picture and the nine cells over it. For the keyboard
// the board is one stop in the window's tab chain: Tab enters it at the cell
// that last held the focus, the arrow keys move among the cells, and Tab
// leaves it for the next control. Only that cell takes the focus from Tab;
// the others take it from a click, which makes the clicked cell the one Tab
// comes back to.
class TttBoard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 3;

    // Where a place (1 to 9, row by row from the top left) stands, from 0,
    // and the place that stands there.
    static constexpr int rowOf(int place) { return (place - 1) / kSide; }
    static constexpr int columnOf(int place) { return (place - 1) % kSide; }
    static constexpr int placeAt(int row, int column) { return row * kSide + column + 1; }

    explicit TttBoard(QWidget *parent = nullptr);

    // 1 to 9, row by row from the top left.
    TttCell *cell(int place) const;
    // The cell the focus enters the board at.
    TttCell *currentCell() const;

Q_SIGNALS:
    // A cell was clicked, or pressed from the keyboard.
    void cellClicked(int place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeCurrent(TttCell *cell);
    // The cell `rows` down and `columns` right of the current one, wrapping
    // at the edges so every cell can be reached in either direction.
    TttCell *neighbour(int rows, int columns) const;

    std::array<TttCell *, TicTacToeRules::CellCount> m_cells{};
    TttCell *m_current = nullptr;
    QPixmap m_picture;
};

} // namespace ClientUi
