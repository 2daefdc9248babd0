#pragma once

#include <QAccessibleWidget>

namespace ClientUi {

class TttBoard;
class TttCell;

// The game board as assistive technology sees it: a list of the nine
// TttCells, row by row, each named by its place and its mark. The board
// draws its marks as pictures, so without this a screen reader would find
// nine nameless areas. It is no table: a screen reader reads a whole row of
// a table on every move up or down, where the user wants the one cell the
// arrow key reached.
class TttBoardAccessible : public QAccessibleWidget
{
public:
    explicit TttBoardAccessible(TttBoard *board);

    // Lets Qt hand out these interfaces for every board and cell; done once.
    static void installFactory();
};

// One cell: named by its place and its mark ("Row 1, Column 2: X"), its
// value the mark alone ("X", "O", "Empty"); pressing it is a click.
class TttCellAccessible : public QAccessibleWidget
{
public:
    explicit TttCellAccessible(TttCell *cell);

    // "X", "O" or "Empty" for a cell's mark.
    static QString spokenMark(const QString &mark);

    QString text(QAccessible::Text type) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    TttCell *cell() const;
};

} // namespace ClientUi
