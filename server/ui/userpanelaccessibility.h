#pragma once

#include "server/core/userentry.h"

#include <QAccessible>
#include <QHash>
#include <QObject>

#include <vector>

class ShownUsers;

namespace ServerUi {

class UserPanel;

// The user panel's side that faces assistive technology: it hands out one
// list item per listed slot and tells a screen reader of every join, leave,
// new name or status and new selection, as the events Qt passes on.
//
// Items are kept per slot while the slot is listed; when its user leaves,
// the item is announced gone and dropped, so whoever takes the slot next
// is a new item and never inherits what a screen reader held of the last.
class UserPanelAccessibility : public QObject
{
    Q_OBJECT

public:
    UserPanelAccessibility(UserPanel &panel, ShownUsers &users);
    ~UserPanelAccessibility() override;

    // What a screen reader reads for a slot: "alice, operator", "bob",
    // "Connecting".
    static QString spokenName(const UserEntry &slot);

    // The focus came into the panel, onto the listed `slot`.
    void focusEntered(int slot);

    // The item for a listed slot, made on first use.
    QAccessibleInterface *item(int slot);

Q_SIGNALS:
    // Told to assistive technology just now: ObjectCreated, ObjectDestroyed,
    // NameChanged, Selection or Focus of the item in `row` (for a leave, the
    // row it held). Qt passes the events on only while a screen reader
    // listens; this says what was told either way.
    void announced(QAccessible::Event event, int row);

private:
    // What was last announced of a slot.
    struct Announced
    {
        bool listed = false;
        QString name;
        SlotStatus status = SlotStatus::NonOp;
    };

    void slotChanged(int slot);
    void selectionChanged(int slot);
    void dropItem(int slot);
    void announce(QAccessible::Event event, int row);

    UserPanel &m_panel;
    ShownUsers &m_users;
    std::vector<Announced> m_announced;  // by slot
    QHash<int, QAccessible::Id> m_items; // slot -> item
};

} // namespace ServerUi
