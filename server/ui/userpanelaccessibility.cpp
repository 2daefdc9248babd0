/*
 * Turns changes in the slot table into events for assistive technology and keeps the list items
 * that were handed out. ShownUsers signals lead to slotChanged, which compares a slot with what
 * was last announced of it and tells only the difference, or to selectionChanged. Events name a
 * row, while items and the announced record are kept by slot, so rows are asked from the panel
 * each time. The panel must therefore already know a slot's new state when these signals arrive
 * here.
 */
#include "server/ui/userpanelaccessibility.h"

#include "server/core/shownusers.h"
#include "server/ui/userpanel.h"
#include "server/ui/userpanelaccessible.h"

namespace ServerUi {

UserPanelAccessibility::UserPanelAccessibility(UserPanel &panel, ShownUsers &users)
    : m_panel(panel)
    , m_users(users)
{
    UserPanelAccessible::installFactory();
    // Slots count from 1. Users already present go through the same path as later joins, so their
    // names and statuses are on record before the first signal.
    for (int slot = 1; slot <= users.placeCount(); ++slot)
        slotChanged(slot);
    connect(&users, &ShownUsers::placeAdded, this, &UserPanelAccessibility::slotChanged);
    connect(&users, &ShownUsers::entryChanged, this, &UserPanelAccessibility::slotChanged);
    connect(&users, &ShownUsers::selectionChanged, this, &UserPanelAccessibility::selectionChanged);
}

UserPanelAccessibility::~UserPanelAccessibility()
{
    // Qt's registry owns the registered items; the hash holds only their ids, so they have to be
    // deleted through Qt.
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

QString UserPanelAccessibility::spokenName(const UserEntry &slot)
{
    // Without a default branch, compilers can warn when a new status is not handled here.
    switch (slot.status) {
    case SlotStatus::Connecting: return slot.name; // "Connecting" says it all
    case SlotStatus::Op: return slot.name + QStringLiteral(", operator");
    case SlotStatus::NonOp: break;
    }
    return slot.name;
}

QAccessibleInterface *UserPanelAccessibility::item(int slot)
{
    if (m_panel.rowOf(slot) < 0)
        return nullptr;
    if (const auto known = m_items.constFind(slot); known != m_items.cend())
        return QAccessible::accessibleInterface(*known);
    auto *item = new UserPanelItemAccessible(&m_panel, slot);
    // Registering hands the item over to Qt and yields the id by which later calls find the same
    // object.
    m_items.insert(slot, QAccessible::registerAccessibleInterface(item));
    return item;
}

void UserPanelAccessibility::dropItem(int slot)
{
    if (const auto known = m_items.constFind(slot); known != m_items.cend()) {
        QAccessible::deleteAccessibleInterface(*known);
        m_items.erase(known);
    }
}

void UserPanelAccessibility::announce(QAccessible::Event event, int row)
{
    QAccessibleEvent told(&m_panel, event);
    // Qt resolves the child index through the panel's own interface, so the row must be valid when
    // the event is sent.
    told.setChild(row);
    QAccessible::updateAccessibility(&told);
    Q_EMIT announced(event, row);
}

void UserPanelAccessibility::slotChanged(int slot)
{
    // Grows on demand: slot 3 on an empty record makes four entries, with index 0 unused.
    if (std::size_t(slot) >= m_announced.size())
        m_announced.resize(std::size_t(slot) + 1);
    Announced &was = m_announced[std::size_t(slot)];
    const UserEntry &now = m_users.entry(slot);
    const int row = m_panel.rowOf(slot);
    const bool listed = row >= 0;

    if (listed && !was.listed) {
        QAccessibleTableModelChangeEvent inserted(&m_panel, QAccessibleTableModelChangeEvent::RowsInserted);
        inserted.setFirstRow(row);
        inserted.setLastRow(row);
        QAccessible::updateAccessibility(&inserted);
        announce(QAccessible::ObjectCreated, row);
    } else if (!listed && was.listed) {
        // The row the slot held is where it would stand now.
        const int formerRow = m_panel.rowBefore(slot);
        // Only an item that was handed out can be announced as gone. This must come before
        // dropItem, because the event needs the living interface.
        if (const auto known = m_items.constFind(slot); known != m_items.cend()) {
            QAccessibleEvent destroyed(QAccessible::accessibleInterface(*known), QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&destroyed);
        }
        dropItem(slot);
        QAccessibleTableModelChangeEvent removed(&m_panel, QAccessibleTableModelChangeEvent::RowsRemoved);
        removed.setFirstRow(formerRow);
        removed.setLastRow(formerRow);
        QAccessible::updateAccessibility(&removed);
        // Emitted directly rather than through announce, which would point at whichever slot has
        // moved up into this row.
        Q_EMIT announced(QAccessible::ObjectDestroyed, formerRow);
    } else if (listed && (was.name != now.name || was.status != now.status)) {
        // A new status counts as a new name because spokenName includes it.
        announce(QAccessible::NameChanged, row);
    }
    // Recorded last, since the branches above compare against the old values.
    was.listed = listed;
    was.name = now.name;
    was.status = now.status;
}

void UserPanelAccessibility::focusEntered(int slot)
{
    if (const int row = m_panel.rowOf(slot); row >= 0)
        announce(QAccessible::Focus, row);
}

void UserPanelAccessibility::selectionChanged(int slot)
{
    // An unlisted slot has row -1, so a selection that is cleared is not announced.
    const int row = m_panel.rowOf(slot);
    if (row < 0)
        return;
    announce(QAccessible::Selection, row);
    // The focus moves with the selection, as between option buttons.
    if (m_panel.hasFocus())
        announce(QAccessible::Focus, row);
}

} // namespace ServerUi
