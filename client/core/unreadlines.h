#pragma once

#include <QObject>

// The lines that arrived while nobody read them: while the window is not the
// active one, or its pane is scrolled back from the newest line. Their count
// goes to the window's caption and the tray icon's tooltip, and the first of
// them gets a marker line in the pane that stays, once the user is back,
// until he sends a line or new text arrives unseen again.
class UnreadLines : public QObject
{
    Q_OBJECT

public:
    explicit UnreadLines(QObject *parent = nullptr);

    // Whether the user can see new lines as they arrive.
    void setReading(bool windowActive, bool atNewest);
    // One more whole line in the pane.
    void lineAdded();
    // The pane was cleared, or the user sent a line: nothing is unread and
    // the marker goes.
    void reset();

    int count() const { return m_count; }
    bool isReading() const { return m_reading; }

Q_SIGNALS:
    void countChanged(int count);
    // The line just added is the first one nobody read: the marker goes
    // above it.
    void markerPlaced();
    void markerRemoved();

private:
    void setCount(int count);

    bool m_reading = true;
    bool m_hasMarker = false;
    // Set once the user has read on after the marker: the next unread line
    // starts a new stretch and takes the marker.
    bool m_markerSeen = false;
    int m_count = 0;
};
