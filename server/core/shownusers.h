#pragma once

#include "server/core/userentry.h"

#include <QObject>

class PanelState;
class SlotTable;

// The users as the window reads them: one place per slot made (numbered 1
// to placeCount(), never removed), each with the entry the user panel draws,
// and the place selected. The window learns of every change by the signals
// and changes nothing but the selection; what it does to a user goes
// through ServerControls. No socket, outbox or ban list is reachable from
// here.
class ShownUsers : public QObject
{
    Q_OBJECT

public:
    ShownUsers(const SlotTable &slots, PanelState &panel, QObject *parent = nullptr);

    int placeCount() const;
    const UserEntry &entry(int place) const;

    // The selected place; 0 for none.
    int selected() const;
    void select(int place);
    // The selected user's name while he is listed, else empty: what the
    // beep and message dialogs start with.
    QString selectedName() const;

Q_SIGNALS:
    // Place `place` was just made.
    void placeAdded(int place);
    // Its name, status, colour or listing changed.
    void entryChanged(int place);
    void selectionChanged(int place);

private:
    const SlotTable &m_slots;
    PanelState &m_panel;
};
