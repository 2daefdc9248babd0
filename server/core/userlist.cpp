/*
 * Joins the slot table and the panel's selection into one view for the user panel, keeping no copy
 * of either: reads and selections pass through, and their change signals are passed on.
 */
#include "server/core/userlist.h"

#include "server/core/panelstate.h"
#include "server/core/slottable.h"

UserList::UserList(const SlotTable &slots, PanelState &panel, QObject *parent)
    : QObject(parent)
    , m_slots(slots)
    , m_panel(panel)
{
    connect(&slots, &SlotTable::slotCreated, this, &UserList::placeAdded);
    connect(&slots, &SlotTable::slotChanged, this, &UserList::entryChanged);
    connect(&panel, &PanelState::selectionChanged, this, &UserList::selectionChanged);
}

int UserList::placeCount() const
{
    return m_slots.slotCount();
}

const UserEntry &UserList::entry(int place) const
{
    return m_slots.at(place);
}

int UserList::selected() const
{
    return m_panel.selectedSlot();
}

void UserList::select(int place)
{
    m_panel.selectSlot(place);
}

QString UserList::selectedName() const
{
    const int place = selected();
    // The range check comes first, so at() is never asked for a slot that does not exist.
    return m_slots.isClientSlot(place) && m_slots.at(place).shown ? m_slots.at(place).name : QString();
}
