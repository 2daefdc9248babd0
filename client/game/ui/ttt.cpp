#include "ttt.h"

#include "tttcell.h"

#include "ui/icons.h"
#include "ui/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QRect pixels(int left, int top, int width, int height)
{
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

// The window's layout in twips.
constexpr QSize kWindowTwips{3315, 3585};
constexpr int kBoardLeftTwips = 120;
constexpr int kBoardTopTwips = 120;
constexpr int kBoardSizeTwips = 3255;
constexpr int kCellSizeTwips = 615;
constexpr std::array<int, 3> kCellLeftsTwips{360, 1320, 2280};
constexpr std::array<int, 3> kCellTopsTwips{360, 1440, 2400};
constexpr QRect kLabelTwips{120, 3360, 3015, 255};
constexpr QRect kButtonTwips{1080, 1560, 1095, 375};

} // namespace

ttt::ttt(TicTacToeGame *game, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
    , m_game(game)
{
    setObjectName(QStringLiteral("ttt"));
    setWindowTitle(QStringLiteral("Tic Tac Toe"));
    setFixedSize(pixels(kWindowTwips.width()), pixels(kWindowTwips.height()));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    auto *board = new QLabel(this);
    board->setObjectName(QStringLiteral("board"));
    board->setGeometry(pixels(kBoardLeftTwips, kBoardTopTwips, kBoardSizeTwips, kBoardSizeTwips));
    board->setPixmap(Icons::render(Icons::ticTacToeBoardPath(), board->size(), devicePixelRatioF()));

    for (int place = 1; place <= TicTacToeRules::CellCount; ++place) {
        auto *cell = new TttCell(place, this);
        const int row = (place - 1) / 3;
        const int column = (place - 1) % 3;
        cell->setGeometry(pixels(kCellLeftsTwips[column], kCellTopsTwips[row], kCellSizeTwips, kCellSizeTwips));
        cell->setMark(game->cell(place));
        connect(cell, &TttCell::clicked, this, [this](int clicked) {
            if (m_game)
                m_game->clickCell(clicked);
        });
        m_cells[place - 1] = cell;
    }

    m_label = new QLabel(game->label(), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(pixels(kLabelTwips.left(), kLabelTwips.top(), kLabelTwips.width(), kLabelTwips.height()));

    m_playAgain = new QPushButton(QStringLiteral("Play Again"), this);
    m_playAgain->setObjectName(QStringLiteral("Command3"));
    m_playAgain->setGeometry(
        pixels(kButtonTwips.left(), kButtonTwips.top(), kButtonTwips.width(), kButtonTwips.height()));
    m_playAgain->setVisible(game->playAgainVisible());

    connect(game, &TicTacToeGame::cellChanged, this, &ttt::showCell);
    connect(game, &TicTacToeGame::labelChanged, m_label, &QLabel::setText);
    connect(game, &TicTacToeGame::playAgainVisibleChanged, m_playAgain, &QPushButton::setVisible);
    connect(game, &TicTacToeGame::closed, this, &ttt::finish);
    connect(m_playAgain, &QPushButton::clicked, game, &TicTacToeGame::playAgain);
}

void ttt::placeBeside(const QWidget &main)
{
    const QRect mainFrame = main.frameGeometry();
    move(mainFrame.left() + mainFrame.width(), mainFrame.top());
}

TttCell *ttt::cell(int place) const
{
    return TicTacToeRules::isPlace(place) ? m_cells[place - 1] : nullptr;
}

void ttt::showCell(int place, const QString &mark)
{
    if (TttCell *target = cell(place))
        target->setMark(mark);
}

void ttt::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    Q_EMIT gameWindowClosed(this);
    deleteLater();
}

void ttt::closeEvent(QCloseEvent *event)
{
    // The close box ends the game, which closes this window and the other
    // player's.
    if (!m_finished && m_game)
        m_game->closeGame();
    else
        finish();
    event->accept();
}
