#pragma once

#include <QString>

// One dispatch's own record. Nothing else shares it; a dispatch that has to
// wait (a kick or a ban) hands it to its job and gets it back at the end.
struct Dispatch
{
    QString message;  // as the client sent it; empty for the server's own
    QString argument; // what follows the command's prefix, or what the server names
    int sender = 0;   // the slot it came from; 0 for the server itself

    bool handled = false; // a handler has dealt with the message
    bool deliver = false; // reply and line go out when the dispatch ends
    QString reply;        // for the sender's slot
    QString line;         // for every other slot

    // The sender slot's connection count when the dispatch began: a dispatch
    // that waited must not hand its reply to a newcomer in the same slot.
    quint32 senderGeneration = 0;
    // A job holds the record; the dispatch ends when the job does.
    bool suspended = false;
};
