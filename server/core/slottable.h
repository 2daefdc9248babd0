#pragma once

#include "server/core/clientslot.h"

#include <QObject>
#include <QStringList>

#include <deque>

// The server's slots: slot 0 is the server itself, slots 1 to slotCount()
// hold client connections. Slots are made one at a time as clients arrive,
// never removed while the program runs, and reused when free.
//
// Holds what the user panel shows of every slot (name, name colour, whether
// it is listed) and tells the window about every change.
class SlotTable : public QObject
{
    Q_OBJECT

public:
    explicit SlotTable(QObject *parent = nullptr);

    // The number of client slots made ("intMax"); they are numbered 1 to it.
    int slotCount() const { return int(m_slots.size()) - 1; }
    bool isClientSlot(int slot) const { return slot >= 1 && slot <= slotCount(); }

    ClientSlot &at(int slot) { return m_slots.at(std::size_t(slot)); }
    const ClientSlot &at(int slot) const { return m_slots.at(std::size_t(slot)); }

    // True while the slot's socket is connected (state 7); a slot that is
    // not connected is free.
    bool isConnected(int slot) const;

    // The lowest-numbered free slot, or 0 when every slot is in use. A slot
    // stays in use from its admission until its close has been handled.
    int lowestFreeSlot() const;

    // Makes slot slotCount() + 1 (free, not listed) and returns its number.
    int createSlot();

    void setName(int slot, const QString &name);
    void setStatus(int slot, SlotStatus status);
    void setNameColour(int slot, Bgr colour);
    void setShown(int slot, bool shown);

    // Connected slots whose name equals `name`, in rising order. A slot that
    // has no name yet is found under "Connecting".
    QList<int> findByName(const QString &name, Qt::CaseSensitivity cs) const;
    int firstByName(const QString &name, Qt::CaseSensitivity cs) const; // 0: none

    // True when no slot from 1 to slotCount() has this name in any case; the
    // asker's own name counts.
    bool NameIsFree(const QString &name) const;

    // Slots in use whose connection comes from `address` (dotted IPv4).
    int connectionsFrom(const QString &address) const;

    // The names of every slot in use, in slot order, "Connecting" for those
    // still without a name.
    QStringList userNames() const;

Q_SIGNALS:
    // Slot `slot` was just made; the window adds its place in the panel.
    void slotCreated(int slot);
    // Name, status, name colour or listing of `slot` changed.
    void slotChanged(int slot);

private:
    // A deque keeps every slot where it is while the table grows.
    std::deque<ClientSlot> m_slots;
};
