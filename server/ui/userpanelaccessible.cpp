/*
 * Presents the user panel to Qt's accessibility as a list that is also a table of one column, with
 * one item per listed slot. The list turns rows into slots through the panel and takes its items
 * from UserPanelAccessibility, which keeps them. An item stores only its panel and slot and asks
 * the panel afresh on each call, so its row, name and state follow the current table. Selecting a
 * row or pressing an item goes back through the panel's select, the same way as a click.
 */
#include "server/ui/userpanelaccessible.h"

#include "server/ui/userpanel.h"
#include "server/ui/userpanelaccessibility.h"

namespace ServerUi {

namespace {

QAccessibleInterface *userPanelFactory(const QString &className, QObject *object)
{
    // Qt offers the class names up the inheritance chain, so the exact match also serves
    // subclasses. Returning null lets Qt go on to other factories.
    if (className == QLatin1String(UserPanel::staticMetaObject.className()) && object && object->isWidgetType())
        return new UserPanelAccessible(static_cast<UserPanel *>(object));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- the list

UserPanelAccessible::UserPanelAccessible(UserPanel *panel)
    : QAccessibleWidget(panel, QAccessible::List)
{
}

void UserPanelAccessible::installFactory()
{
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(userPanelFactory);
}

UserPanel *UserPanelAccessible::panel() const
{
    // The constructor accepts only a UserPanel, which makes the static cast valid.
    return static_cast<UserPanel *>(widget());
}

int UserPanelAccessible::childCount() const
{
    return panel()->listedCount();
}

QAccessibleInterface *UserPanelAccessible::child(int index) const
{
    // A row outside the list gives slot 0 and so no child.
    const int slot = panel()->listedSlot(index);
    return slot > 0 ? panel()->accessibility().item(slot) : nullptr;
}

int UserPanelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const UserPanelItemAccessible *>(child);
    // The parent check turns away items of another panel. An item whose slot is no longer listed
    // gets -1 from rowOf.
    return item && item->parent() == this ? panel()->rowOf(item->slot()) : -1;
}

QAccessibleInterface *UserPanelAccessible::childAt(int x, int y) const
{
    // Assistive technology asks in screen coordinates, while slotAt expects the panel's own
    // pixels.
    const int slot = panel()->slotAt(panel()->mapFromGlobal(QPoint(x, y)));
    return slot > 0 ? panel()->accessibility().item(slot) : nullptr;
}

QAccessibleInterface *UserPanelAccessible::focusChild() const
{
    if (!panel()->hasFocus())
        return nullptr;
    const int row = selectedRow();
    return row >= 0 ? child(row) : nullptr;
}

void *UserPanelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *UserPanelAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int UserPanelAccessible::selectedRow() const
{
    // Gives -1 while the selected slot is not listed; the selection queries below rely on that.
    return panel()->rowOf(panel()->selectedSlot());
}

int UserPanelAccessible::selectedCellCount() const
{
    return selectedRow() >= 0 ? 1 : 0;
}

QList<QAccessibleInterface *> UserPanelAccessible::selectedCells() const
{
    if (const int row = selectedRow(); row >= 0)
        return {child(row)};
    return {};
}

QString UserPanelAccessible::rowDescription(int row) const
{
    const int slot = panel()->listedSlot(row);
    return slot > 0 ? UserPanelAccessibility::spokenName(panel()->slotState(slot)) : QString();
}

int UserPanelAccessible::selectedRowCount() const
{
    // Each row has a single cell, so both counts agree.
    return selectedCellCount();
}

int UserPanelAccessible::rowCount() const
{
    return childCount();
}

QList<int> UserPanelAccessible::selectedRows() const
{
    if (const int row = selectedRow(); row >= 0)
        return {row};
    return {};
}

bool UserPanelAccessible::isRowSelected(int row) const
{
    // Without the first test, row -1 would count as selected whenever nothing is.
    return row >= 0 && row == selectedRow();
}

bool UserPanelAccessible::selectRow(int row)
{
    const int slot = panel()->listedSlot(row);
    if (slot <= 0)
        return false;
    panel()->select(slot);
    // True means that the row held a slot and select was called for it.
    return true;
}

// ---------------------------------------------------------------- one item

UserPanelItemAccessible::UserPanelItemAccessible(UserPanel *panel, int slot)
    : m_panel(panel)
    , m_slot(slot)
{
}

bool UserPanelItemAccessible::isValid() const
{
    // Computed on each call, so an item turns invalid as soon as its slot is no longer listed or
    // the panel is gone.
    return m_panel && m_panel->rowOf(m_slot) >= 0;
}

QWindow *UserPanelItemAccessible::window() const
{
    if (!m_panel)
        return nullptr;
    // The native window belongs to the top-level widget, and there is none until that window has
    // been created.
    const QWidget *top = m_panel->window();
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface *UserPanelItemAccessible::parent() const
{
    // Qt keeps one interface per object, so this is the same pointer that indexOfChild compares
    // with.
    return m_panel ? QAccessible::queryAccessibleInterface(m_panel.data()) : nullptr;
}

QString UserPanelItemAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    // The name says the status ("alice, operator"); a description saying it
    // again is read right after it.
    case QAccessible::Name: return UserPanelAccessibility::spokenName(m_panel->slotState(m_slot));
    default: return {};
    }
}

QRect UserPanelItemAccessible::rect() const
{
    if (!isValid())
        return {};
    // Joins name and mark into one rectangle: a mark at (0, 0) sized 10x10 and a name at (14, 0)
    // sized 80x10 give (0, 0) sized 94x10. Only the corner needs mapping to the screen, as the
    // size stays the same.
    const QRect place = m_panel->labelRect(m_slot) | m_panel->optionRect(m_slot);
    return QRect(m_panel->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::State UserPanelItemAccessible::state() const
{
    QAccessible::State state;
    // Returning here also keeps the lines below from using a panel that no longer exists.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Keyboard focus belongs to the panel as a whole; the selected item stands for it.
    state.focused = state.selected && m_panel->hasFocus();
    state.invisible = !m_panel->isVisible();
    return state;
}

void *UserPanelItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // As in the list, each interface is cast to its own type before it becomes a void*.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool UserPanelItemAccessible::isSelected() const
{
    return m_panel && m_panel->selectedSlot() == m_slot;
}

int UserPanelItemAccessible::rowIndex() const
{
    return m_panel ? m_panel->rowOf(m_slot) : -1;
}

QStringList UserPanelItemAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void UserPanelItemAccessible::doAction(const QString &actionName)
{
    // An item still held after its user left does nothing.
    if (!isValid())
        return;
    // Both actions select, and set-focus then also brings the keyboard to the panel. Selecting
    // first means this item is already the selected one when the focus arrives. Other action names
    // are ignored.
    if (actionName == pressAction() || actionName == setFocusAction())
        m_panel->select(m_slot);
    if (actionName == setFocusAction())
        m_panel->setFocus(Qt::OtherFocusReason);
}

} // namespace ServerUi
