/*
 * Keeps no copy of anything: reads go straight to the slot table, the selection to the panel
 * state, and their signals are passed on signal to signal.
 */
#include "server/core/shownusers.h"

#include "server/core/panelstate.h"
#include "server/core/slottable.h"

ShownUsers::ShownUsers(const SlotTable &slots, PanelState &panel, QObject *parent)
    : QObject(parent)
    , m_slots(slots)
    , m_panel(panel)
{
    connect(&slots, &SlotTable::slotCreated, this, &ShownUsers::placeAdded);
    connect(&slots, &SlotTable::slotChanged, this, &ShownUsers::entryChanged);
    connect(&panel, &PanelState::selectionChanged, this, &ShownUsers::selectionChanged);
}

int ShownUsers::placeCount() const
{
    return m_slots.slotCount();
}

const UserEntry &ShownUsers::entry(int place) const
{
    return m_slots.at(place);
}

int ShownUsers::selected() const
{
    return m_panel.selectedSlot();
}

void ShownUsers::select(int place)
{
    m_panel.selectSlot(place);
}

QString ShownUsers::selectedName() const
{
    const int place = selected();
    // isClientSlot is asked first, so at() is reached only for a place it accepts; a selected user
    // no longer shown gives an empty name.
    return m_slots.isClientSlot(place) && m_slots.at(place).shown ? m_slots.at(place).name : QString();
}
