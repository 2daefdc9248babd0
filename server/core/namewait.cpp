#include "server/core/namewait.h"

#include "server/core/slottable.h"

NameWait::NameWait(const SlotTable &slotTable, int waitMs, QObject *parent)
    : QObject(parent)
    , m_slots(slotTable)
    , m_waitMs(waitMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NameWait::onTimer);
}

void NameWait::watch(int slot)
{
    m_entries.push_back({slot, m_slots.at(slot).generation, QDeadlineTimer(m_waitMs)});
    if (!m_timer.isActive())
        scheduleNext();
}

void NameWait::clear()
{
    m_entries.clear();
    m_timer.stop();
}

void NameWait::onTimer()
{
    // Taken out first: an expiry closes a connection, which may admit
    // another and add to the list.
    std::deque<Entry> due;
    while (!m_entries.empty() && m_entries.front().deadline.hasExpired()) {
        due.push_back(m_entries.front());
        m_entries.pop_front();
    }
    for (const Entry &entry : due) {
        const ClientSlot &s = m_slots.at(entry.slot);
        // Named meanwhile, gone, or the slot holds a newer connection.
        if (s.generation == entry.generation && s.socket && s.status == SlotStatus::Connecting)
            Q_EMIT expired(entry.slot);
    }
    scheduleNext();
}

void NameWait::scheduleNext()
{
    if (m_entries.empty()) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(std::max<qint64>(0, m_entries.front().deadline.remainingTime())));
}
