#pragma once

#include "common/net/messageassembler.h"
#include "server/core/cutmessageroute.h"
#include "server/core/userentry.h"

#include <QByteArray>
#include <QList>
#include <QString>

class SlotTransport;

// One client connection of the server: the user the window shows
// (UserEntry) and, private to the core, the connection behind him: the
// socket, what is being read and sent, and the counters of the send bounds.
// Slot 0 stands for the server itself: it has no socket, its name is
// "Server" and its status "Op".
//
// Kept small on purpose: a server holds up to 999 of them, so a slot has no
// timer and no widget of its own.
struct ClientSlot : UserEntry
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
