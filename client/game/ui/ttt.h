#pragma once

#include "client/game/core/tictactoegame.h"

#include <QPointer>
#include <QWidget>

class Announcer;
class QLabel;
class QPushButton;

namespace ClientUi {

class TttBoard;
class TttCell;

// "ttt", the tic-tac-toe window: the board with its nine cells, the label
// Label1 under it and the "Play Again" button (Command3) over its middle,
// shown while a game is over. It mirrors the game and forwards clicks; its
// close box closes the game, and it closes itself when the game closes.
//
// From the keyboard, Tab goes between the board and the button; when a game
// ends with the focus on the board, the focus moves to the button, which a
// screen reader then reads with the game's result.
//
// It stands beside the main window: left edge at the main window's right
// edge, top at the main window's top.
class Ttt : public QWidget
{
    Q_OBJECT

public:
    // The game stays the launcher's; the window only watches it. Create the
    // window before the game starts, so it sees every change.
    explicit Ttt(TicTacToeGame *game, QWidget *parent = nullptr);

    void placeBeside(const QWidget &main);

    TicTacToeGame *game() const { return m_game; }
    // 1 to 9, row by row from the top left.
    TttCell *cell(int place) const;
    TttBoard *board() const { return m_board; }
    QLabel *label() const { return m_label; }
    QPushButton *playAgainButton() const { return m_playAgain; }
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    // The game closed; the window is hidden and will be deleted.
    void gameWindowClosed(Ttt *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Sizes the window and places its controls for the current font.
    void placeControls();
    void showCell(int place, const QString &mark);
    void showLabel(const QString &text);
    void showPlayAgain(bool visible);
    void finish();

    QPointer<TicTacToeGame> m_game;
    TttBoard *m_board = nullptr;
    Announcer *m_announcer = nullptr;
    QLabel *m_label = nullptr;          // Label1
    QPushButton *m_playAgain = nullptr; // Command3
    bool m_finished = false;
};

} // namespace ClientUi
