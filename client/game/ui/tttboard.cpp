/*
 * Lays the cells over a picture and keeps one of them, m_current, reachable by Tab. An arrow key
 * that the focused cell passes on reaches keyPressEvent, which picks a neighbour, makes it current
 * and focuses it. A click moves the focus too, and eventFilter sees it arrive, so both routes end
 * in makeCurrent. A cell's own clicked signal goes straight out as cellClicked, with no check of
 * the move here.
 */
#include "client/game/ui/tttboard.h"

#include "client/game/ui/tttboardaccessible.h"
#include "client/game/ui/tttcell.h"
#include "common/ui/icons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace ClientUi {

TttBoard::TttBoard(QWidget *parent)
    : QWidget(parent)
{
    // Comes first because setAccessibleName may already make Qt create and keep an interface for
    // this object.
    TttBoardAccessible::installFactory();
    setObjectName(QStringLiteral("board"));
    setAccessibleName(QStringLiteral("Board"));
    for (int place = 1; place <= TicTacToeRules::CellCount; ++place) {
        auto *cell = new TttCell(place, this);
        cell->setFocusPolicy(Qt::ClickFocus);
        cell->installEventFilter(this);
        connect(cell, &TttCell::clicked, this, &TttBoard::cellClicked);
        m_cells[place - 1] = cell;
    }
    // The middle cell is the first one Tab reaches: from there every cell is
    // one arrow key away.
    makeCurrent(cell(5));
}

TttCell *TttBoard::cell(int place) const
{
    return TicTacToeRules::isPlace(place) ? m_cells[place - 1] : nullptr;
}

TttCell *TttBoard::currentCell() const
{
    return m_current;
}

// The cell must not be null. The old one leaves the Tab chain before the new one joins it, so two
// are never in it.
void TttBoard::makeCurrent(TttCell *cell)
{
    if (cell == m_current)
        return;
    if (m_current)
        m_current->setFocusPolicy(Qt::ClickFocus);
    m_current = cell;
    m_current->setFocusPolicy(Qt::StrongFocus);
}

TttCell *TttBoard::neighbour(int rows, int columns) const
{
    const int place = m_current->place();
    // C++ keeps the sign in %, so kSide is added first. Up from place 2 (row 0, column 1) gives (0
    // - 1 + 3) % 3 = 2, which is place 8.
    const int row = (rowOf(place) + rows + kSide) % kSide;
    const int column = (columnOf(place) + columns + kSide) % kSide;
    return cell(placeAt(row, column));
}

void TttBoard::keyPressEvent(QKeyEvent *event)
{
    TttCell *next = nullptr;
    switch (event->key()) {
    case Qt::Key_Up: next = neighbour(-1, 0); break;
    case Qt::Key_Down: next = neighbour(1, 0); break;
    case Qt::Key_Left: next = neighbour(0, -1); break;
    case Qt::Key_Right: next = neighbour(0, 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Made current before the focus moves, so the FocusIn that follows finds nothing left to
    // change.
    makeCurrent(next);
    next->setFocus(Qt::OtherFocusReason);
}

// Whichever cell takes the focus, by key or by click, is where Tab comes back.
bool TttBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        makeCurrent(static_cast<TttCell *>(watched));
    return QWidget::eventFilter(watched, event);
}

void TttBoard::resizeEvent(QResizeEvent *event)
{
    // Rendered here for the new size and screen scale; painting then just draws the stored
    // picture.
    m_picture = Icons::render(Icons::ticTacToeBoardPath(), size(), devicePixelRatioF());
    QWidget::resizeEvent(event);
}

void TttBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace ClientUi
