#pragma once

#include <QAccessibleWidget>

namespace ClientUi {

class TttBoard;
class TttCell;

// The game board as assistive technology sees it: a three by three table
// whose cells are the nine TttCells, row by row. The board draws its marks as
// pictures, so without this a screen reader would find nine nameless areas.
class TttBoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TttBoardAccessible(TttBoard *board);

    // Lets Qt hand out these interfaces for every board and cell; done once.
    static void installFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    // Nothing on the board is selected: the focus is what moves.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The nine cells never change.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    TttBoard *board() const;
};

// One cell: named by its place and its mark ("Row 1, Column 2: X"), its
// value the mark alone ("X", "O", "Empty"); pressing it is a click.
class TttCellAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface
{
public:
    explicit TttCellAccessible(TttCell *cell);

    // "X", "O" or "Empty" for a cell's mark.
    static QString spokenMark(const QString &mark);

    QString text(QAccessible::Text type) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    TttCell *cell() const;
};

} // namespace ClientUi
