#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class SlotTable;

// Connections that have not taken a name yet, each with the time it has
// left to take one. One timer serves them all: every connection waits
// equally long, so they come due in the order they were admitted.
class NameWait : public QObject
{
    Q_OBJECT

public:
    NameWait(const SlotTable &slotTable, int waitMs, QObject *parent = nullptr);

    // The connection now in `slot` has just been admitted.
    void watch(int slot);

    // The service stopped: nobody is waited for any more.
    void clear();

Q_SIGNALS:
    // The connection in `slot` has held its slot for the whole wait without
    // taking a name.
    void expired(int slot);

private:
    struct Entry
    {
        int slot;
        quint32 generation;
        QDeadlineTimer deadline;
    };

    void onTimer();
    void scheduleNext();

    const SlotTable &m_slots;
    const int m_waitMs;
    std::deque<Entry> m_entries;
    QTimer m_timer;
};
