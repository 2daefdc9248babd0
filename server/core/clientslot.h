#pragma once

#include "common/core/bgr.h"
#include "common/net/messageassembler.h"
#include "server/core/cutmessageroute.h"

#include <QByteArray>
#include <QList>
#include <QString>

class SlotTransport;

// "Connecting": admitted, no name yet. "NonOp": a named user without
// operator status, and also the status of a free slot. "Op": operator.
enum class SlotStatus : quint8 {
    Connecting,
    NonOp,
    Op,
};

QString slotStatusText(SlotStatus status);

// One client connection of the server. Slot 0 stands for the server itself:
// it has no socket, its name is "Server" and its status "Op".
//
// Kept small on purpose: a server holds up to 999 of them, so a slot has no
// timer and no widget of its own; the window draws it from these fields.
struct ClientSlot
{
    // The connection (TCP or WebSocket); null while the slot is free and for
    // slot 0.
    SlotTransport *socket = nullptr;

    // What the client has sent of a message that is not yet complete, and
    // where the rest of a message the network cut goes.
    MessageAssembler assembler;
    CutMessageRoute cutRoute;

    // Messages waiting for their tick, encoded, oldest first. A message meant
    // for many slots is shared, not copied.
    QList<QByteArray> outbox;
    // What the outbox holds, counted as the flood bounds count it.
    qint64 queuedBytes = 0;
    // Direct messages at the head of the outbox, held only until the
    // previous message has left.
    int heldDirect = 0;
    // The message the socket has taken only in part, and how much of it: it
    // is finished before anything else goes to this client.
    QByteArray sending;
    qsizetype sendingOffset = 0;

    // "Connecting" until the client takes a name, then its name; "Not
    // Connected" while free.
    QString name;
    // RemoteHostIP of the connection as dotted IPv4, taken at admission.
    QString address;
    SlotStatus status = SlotStatus::NonOp;
    Bgr nameColour = 0;
    // Listed in the user panel: from admission until the slot is freed.
    bool shown = false;

    // Counts the connections this slot has held, so work that outlives a
    // connection (a suspended kick) can tell a newcomer from its sender.
    quint32 generation = 0;

    // Kept beside the socket, so that a round of sends to a thousand clients
    // need not ask a thousand socket objects: whether the socket is
    // connected (it follows the socket's close).
    bool connected = false;

    // Bookkeeping of the outbox tick and the send bounds.
    bool inTickList = false;
    bool cutPending = false;
    // The client was sent its kick or ban: it is sent nothing more, and
    // nothing it sends reaches anyone.
    bool dismissed = false;
};
