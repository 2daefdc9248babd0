#include "client/game/ui/ttt.h"

#include "client/game/core/gametexts.h"
#include "client/game/ui/tttboard.h"
#include "client/game/ui/tttboardaccessible.h"
#include "client/game/ui/tttcell.h"
#include "common/core/announcer.h"
#include "common/ui/announcement.h"
#include "common/ui/statusline.h"
#include "common/ui/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ClientUi {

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
// Below the label the window keeps the margin it has beside the board.
constexpr int kLabelBottomMarginTwips = kBoardLeftTwips;

// Every text the label shows. The window fits the largest of them, so it
// keeps its size while the games go on.
const QStringList &labelTexts()
{
    using namespace GameText;
    static const QStringList texts{Play,
                                   WaitingForOtherPlayer,
                                   ConnectingToOtherPlayer,
                                   WaitingOnRemoteFirst,
                                   YourTurnFirst,
                                   RemotePlayersTurn,
                                   YourTurn,
                                   YouWin,
                                   RemoteWins,
                                   CatsGame,
                                   LosersGoFirst,
                                   WaitingOnRemote};
    return texts;
}

// The smallest size at which a label wrapping its text like Label1 shows
// every one of them whole, at least minimumWidth wide. A probe label measures
// them, so the result is what the label itself will need.
QSize wrappedLabelSize(const QFont &font, int minimumWidth)
{
    QLabel probe;
    probe.setFont(font);
    probe.setTextFormat(Qt::PlainText);
    probe.setWordWrap(true);
    int width = minimumWidth;
    for (const QString &text : labelTexts()) {
        probe.setText(text);
        width = std::max(width, probe.minimumSizeHint().width()); // its widest word
    }
    int height = 0;
    for (const QString &text : labelTexts()) {
        probe.setText(text);
        height = std::max(height, probe.heightForWidth(width));
    }
    return {width, height};
}

} // namespace

Ttt::Ttt(TicTacToeGame *game, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_game(game)
{
    setObjectName(QStringLiteral("ttt"));
    setWindowTitle(QStringLiteral("Tic Tac Toe"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    m_board = new TttBoard(this);
    m_board->resize(pixels(kBoardSizeTwips), pixels(kBoardSizeTwips));
    for (int place = 1; place <= TicTacToeRules::CellCount; ++place)
        m_board->cell(place)->setMark(game->cell(place));
    connect(m_board, &TttBoard::cellClicked, this, [this](int clicked) {
        if (m_game)
            m_game->clickCell(clicked);
    });

    m_label = new QLabel(game->label(), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);

    m_playAgain = new QPushButton(QStringLiteral("Play Again"), this);
    m_playAgain->setObjectName(QStringLiteral("Command3"));
    // Enter presses it as Space does, though the window is no dialog.
    m_playAgain->setAutoDefault(true);
    m_playAgain->setVisible(game->playAgainVisible());
    // Moves, turns and results are told to a screen reader as they come,
    // wherever the focus is, through a status line of no size.
    m_announcer = new Announcer(this);
    auto *statusLine = new StatusLine(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setGeometry(0, 0, 0, 0);
    new Announcement(*m_announcer, *statusLine);

    placeControls();
    showLabel(game->label());
    m_announcer->say(windowTitle() + QStringLiteral(". ") + game->label());

    connect(game, &TicTacToeGame::cellChanged, this, &Ttt::showCell);
    connect(game, &TicTacToeGame::labelChanged, this, &Ttt::showLabel);
    connect(game, &TicTacToeGame::playAgainVisibleChanged, this, &Ttt::showPlayAgain);
    connect(game, &TicTacToeGame::closed, this, &Ttt::finish);
    connect(m_playAgain, &QPushButton::clicked, game, &TicTacToeGame::playAgain);
}

void Ttt::placeControls()
{
    // The layout in twips is the smallest the window gets. A larger desktop
    // font wraps the label into more lines and makes the window taller (and
    // wider, for a word wider than the label), so no text is ever cut; the
    // board then stands in the middle.
    const QSize wrapped = wrappedLabelSize(m_label->font(), pixels(kLabelTwips.width()));
    const int labelWidth = wrapped.width();
    const int labelHeight = std::max(pixels(kLabelTwips.height()), wrapped.height());
    const int sideMargin = pixels(kLabelTwips.left());
    const int windowWidth = std::max(pixels(kWindowTwips.width()), labelWidth + 2 * sideMargin);
    const int labelTop = pixels(kLabelTwips.top());
    const int windowHeight =
        std::max(pixels(kWindowTwips.height()), labelTop + labelHeight + pixels(kLabelBottomMarginTwips));
    setFixedSize(windowWidth, windowHeight);

    const QPoint shift((windowWidth - pixels(kWindowTwips.width())) / 2, 0);
    m_board->move(QPoint(pixels(kBoardLeftTwips), pixels(kBoardTopTwips)) + shift);
    for (int place = 1; place <= TicTacToeRules::CellCount; ++place) {
        const int row = (place - 1) / TttBoard::kSide;
        const int column = (place - 1) % TttBoard::kSide;
        m_board->cell(place)->setGeometry(pixels(kCellLeftsTwips[column] - kBoardLeftTwips,
                                                 kCellTopsTwips[row] - kBoardTopTwips, kCellSizeTwips, kCellSizeTwips));
    }
    m_label->setGeometry(sideMargin, labelTop, labelWidth, labelHeight);

    // The button grows around its middle, over the middle of the board.
    const QRect button = pixels(kButtonTwips.left(), kButtonTwips.top(), kButtonTwips.width(), kButtonTwips.height());
    QRect grown(QPoint(), button.size().expandedTo(m_playAgain->sizeHint()));
    grown.moveCenter(button.center() + shift);
    m_playAgain->setGeometry(grown);
}

void Ttt::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        placeControls();
    QWidget::changeEvent(event);
}

void Ttt::placeBeside(const QWidget &main)
{
    const QRect mainFrame = main.frameGeometry();
    move(mainFrame.left() + mainFrame.width(), mainFrame.top());
}

TttCell *Ttt::cell(int place) const
{
    return TicTacToeRules::isPlace(place) ? m_board->cell(place) : nullptr;
}

void Ttt::showCell(int place, const QString &mark)
{
    if (TttCell *target = cell(place)) {
        target->setMark(mark);
        if (!mark.isEmpty())
            m_announcer->say(TttCellAccessible::spokenMark(mark)
                             + QStringLiteral(" at row %1, column %2")
                                   .arg(TttBoard::rowOf(place) + 1)
                                   .arg(TttBoard::columnOf(place) + 1));
    }
}

// The board tells a screen reader where the game stands, and the button why
// it is there.
void Ttt::showLabel(const QString &text)
{
    const bool changed = m_label->text() != text;
    m_label->setText(text);
    if (changed && m_announcer)
        m_announcer->say(text);
    m_board->setAccessibleDescription(text);
    m_playAgain->setAccessibleDescription(text);
}

void Ttt::showPlayAgain(bool visible)
{
    // The cells take no more moves: what is left to do is the button, and
    // once it goes, the board again. The window may be inactive, so its own
    // focus is what counts.
    const QWidget *focused = focusWidget();
    const bool focusOnBoard = m_board->isAncestorOf(focused);
    const bool focusOnButton = focused == m_playAgain;
    m_playAgain->setVisible(visible);
    if (visible && focusOnBoard)
        m_playAgain->setFocus(Qt::OtherFocusReason);
    else if (!visible && focusOnButton)
        m_board->currentCell()->setFocus(Qt::OtherFocusReason);
}

void Ttt::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    Q_EMIT gameWindowClosed(this);
    deleteLater();
}

void Ttt::closeEvent(QCloseEvent *event)
{
    // The close box ends the game, which closes this window and the other
    // player's.
    if (!m_finished && m_game)
        m_game->closeGame();
    else
        finish();
    event->accept();
}

} // namespace ClientUi
