#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>

namespace ServerUi {

class UserPanel;

// The user panel as assistive technology sees it: a list with one item per
// listed slot, in slot order, read as a one-column table so that a screen
// reader can read and change the selection. The panel draws its names
// itself, so without this it would be an empty area.
class UserPanelAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit UserPanelAccessible(UserPanel *panel);

    // Lets Qt hand out this interface for every UserPanel; done once.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // With the focus in the panel, the selected name holds it.
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The table: one column, a row per listed slot.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    // One name stays selected, as in a group of option buttons.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The items follow the panel's slots themselves.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    UserPanel *panel() const;
    int selectedRow() const;
};

// One listed slot: "alice, operator", "bob", "Connecting". Selecting it
// selects the slot in the panel, as a click on its name does.
class UserPanelItemAccessible : public QAccessibleInterface,
                                public QAccessibleTableCellInterface,
                                public QAccessibleActionInterface
{
public:
    UserPanelItemAccessible(UserPanel *panel, int slot);

    int slot() const { return m_slot; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<UserPanel> m_panel;
    int m_slot;
};

} // namespace ServerUi
