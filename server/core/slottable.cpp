/*
 * Holds the server in entry 0 and the clients from 1 up; entries are added here and never removed,
 * so a slot keeps its number. Searches start at 1 and so pass over the server. A slot is taken
 * while it has a socket, but connected only when its flag is set too.
 */
#include "server/core/slottable.h"

#include "common/net/protocol.h"
#include "server/core/servertexts.h"

#include <QTcpSocket>

QString slotStatusText(SlotStatus status)
{
    switch (status) {
    case SlotStatus::Connecting: return ServerText::StatusConnecting;
    case SlotStatus::NonOp: return ServerText::StatusNonOp;
    case SlotStatus::Op: return ServerText::StatusOp;
    }
    return QString();
}

SlotTable::SlotTable(QObject *parent)
    : QObject(parent)
{
    ClientSlot &server = m_slots.emplace_back();
    server.name = Wire::ServerName;
    server.status = SlotStatus::Op;
}

bool SlotTable::isConnected(int slot) const
{
    const ClientSlot &s = at(slot);
    return s.socket && s.connected;
}

int SlotTable::lowestFreeSlot() const
{
    for (int i = 1; i <= slotCount(); ++i) {
        // A socket not marked connected still keeps its slot. With sockets in 1 and 3 of three
        // slots the result is 2; with all taken it is 0.
        if (!at(i).socket)
            return i;
    }
    return 0;
}

int SlotTable::createSlot()
{
    ClientSlot &slot = m_slots.emplace_back();
    slot.name = Wire::FreeSlotName;
    const int number = slotCount();
    // Emitted once the name is set, so a listener that reads the slot finds it filled in.
    Q_EMIT slotCreated(number);
    return number;
}

void SlotTable::setName(int slot, const QString &name)
{
    // An unchanged value emits nothing, here and in the setters below. The comparison minds case,
    // so "bob" to "Bob" is a change.
    if (at(slot).name == name)
        return;
    at(slot).name = name;
    Q_EMIT slotChanged(slot);
}

void SlotTable::setStatus(int slot, SlotStatus status)
{
    if (at(slot).status == status)
        return;
    at(slot).status = status;
    Q_EMIT slotChanged(slot);
}

void SlotTable::setNameColour(int slot, Bgr colour)
{
    if (at(slot).nameColour == colour)
        return;
    at(slot).nameColour = colour;
    Q_EMIT slotChanged(slot);
}

void SlotTable::setShown(int slot, bool shown)
{
    if (at(slot).shown == shown)
        return;
    at(slot).shown = shown;
    Q_EMIT slotChanged(slot);
}

QList<int> SlotTable::findByName(const QString &name, Qt::CaseSensitivity cs) const
{
    QList<int> found;
    for (int i = 1; i <= slotCount(); ++i) {
        if (isConnected(i) && at(i).name.compare(name, cs) == 0)
            found.append(i);
    }
    return found;
}

int SlotTable::firstByName(const QString &name, Qt::CaseSensitivity cs) const
{
    for (int i = 1; i <= slotCount(); ++i) {
        if (isConnected(i) && at(i).name.compare(name, cs) == 0)
            return i;
    }
    return 0;
}

bool SlotTable::NameIsFree(const QString &name) const
{
    for (int i = 1; i <= slotCount(); ++i) {
        // Unlike the two searches above, this looks at unconnected slots too and always ignores
        // case.
        if (at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

int SlotTable::connectionsFrom(const QString &address) const
{
    int count = 0;
    for (int i = 1; i <= slotCount(); ++i) {
        // Connections not yet marked connected count as well.
        if (at(i).socket && at(i).address == address)
            ++count;
    }
    return count;
}

QStringList SlotTable::userNames() const
{
    QStringList names;
    for (int i = 1; i <= slotCount(); ++i) {
        // Goes by the name alone, whether or not the slot is connected.
        if (at(i).name != Wire::FreeSlotName)
            names.append(at(i).name);
    }
    return names;
}
