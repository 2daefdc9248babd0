#pragma once

#include "common/core/bgr.h"

#include <QString>

// "Connecting": admitted, no name yet. "NonOp": a named user without
// operator status, and also the status of a free slot. "Op": operator.
enum class SlotStatus : quint8 {
    Connecting,
    NonOp,
    Op,
};

QString slotStatusText(SlotStatus status);

// A slot as the window shows it in the user panel: who is there, and how
// he is drawn. Everything else of the slot is the core's own.
struct UserEntry
{
    // "Connecting" until the client takes a name, then its name; "Not
    // Connected" while free.
    QString name;
    // RemoteHostIP of the connection as dotted IPv4, taken at admission.
    QString address;
    SlotStatus status = SlotStatus::NonOp;
    Bgr nameColour = 0;
    // Listed in the user panel: from admission until the slot is freed.
    bool shown = false;
};
