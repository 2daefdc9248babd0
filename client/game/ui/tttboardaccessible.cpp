/*
 * Gives Qt's accessibility layer its view of the board and the cells. Qt calls the installed
 * factory with a class name and an object; the board comes out as a list and a cell as a list
 * item. The interfaces keep no copy of the game: a cell's name and value are built from its place
 * and mark when asked for. A press goes through the cell's own click(), the path that mouse and
 * keyboard take.
 */
#include "client/game/ui/tttboardaccessible.h"

#include "client/game/core/tictactoerules.h"
#include "client/game/ui/tttboard.h"
#include "client/game/ui/tttcell.h"

namespace ClientUi {

namespace {

QAccessibleInterface *boardFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // The meta-object's name carries the namespace, so it is taken from there. This match is what
    // makes the cast below valid.
    if (className == QLatin1String(TttBoard::staticMetaObject.className()))
        return new TttBoardAccessible(static_cast<TttBoard *>(object));
    if (className == QLatin1String(TttCell::staticMetaObject.className()))
        return new TttCellAccessible(static_cast<TttCell *>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- the board

TttBoardAccessible::TttBoardAccessible(TttBoard *board)
    : QAccessibleWidget(board, QAccessible::List)
{
}

void TttBoardAccessible::installFactory()
{
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(boardFactory);
}

// ---------------------------------------------------------------- one cell

TttCellAccessible::TttCellAccessible(TttCell *cell)
    : QAccessibleWidget(cell, QAccessible::ListItem)
{
}

TttCell *TttCellAccessible::cell() const
{
    return static_cast<TttCell *>(widget());
}

QString TttCellAccessible::spokenMark(const QString &mark)
{
    if (mark == TicTacToeRules::X)
        return QStringLiteral("X");
    if (mark == TicTacToeRules::O)
        return QStringLiteral("O");
    return QStringLiteral("Empty");
}

QString TttCellAccessible::text(QAccessible::Text type) const
{
    // Places count from 1 and so does the spoken text: place 6 has row (6 - 1) / 3 = 1 and column
    // 5 % 3 = 2, read as "Row 2, Column 3".
    const int place = cell()->place();
    switch (type) {
    case QAccessible::Name:
        return QStringLiteral("Row %1, Column %2: %3")
            .arg(TttBoard::rowOf(place) + 1)
            .arg(TttBoard::columnOf(place) + 1)
            .arg(spokenMark(cell()->mark()));
    case QAccessible::Value: return spokenMark(cell()->mark());
    default: return QAccessibleWidget::text(type);
    }
}

QStringList TttCellAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

// Pressing a cell is a click: the game alone decides whether it is a move.
void TttCellAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        cell()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace ClientUi
