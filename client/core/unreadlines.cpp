/*
 * Counts the lines added while the user is not reading, and signals when the marker is to be
 * placed or removed.
 */
#include "client/core/unreadlines.h"

#include <limits>

UnreadLines::UnreadLines(QObject *parent)
    : QObject(parent)
{
}

void UnreadLines::setReading(bool windowActive, bool atNewest)
{
    const bool reading = windowActive && atNewest;
    if (reading == m_reading)
        return;
    m_reading = reading;
    if (reading) {
        // The marker stays but counts as seen, so the next unread line places it anew.
        m_markerSeen = m_hasMarker;
        setCount(0);
    }
}

void UnreadLines::lineAdded()
{
    if (m_reading)
        return;
    if (!m_hasMarker || m_markerSeen) {
        m_hasMarker = true;
        m_markerSeen = false;
        Q_EMIT markerPlaced();
    }
    if (m_count < std::numeric_limits<int>::max())
        setCount(m_count + 1);
}

void UnreadLines::reset()
{
    setCount(0);
    m_markerSeen = false;
    if (m_hasMarker) {
        m_hasMarker = false;
        Q_EMIT markerRemoved();
    }
}

void UnreadLines::setCount(int count)
{
    if (count == m_count)
        return;
    // Stored before the signal, so a slot calling count() gets the new value.
    m_count = count;
    Q_EMIT countChanged(count);
}
