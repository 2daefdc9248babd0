#pragma once

#include <QString>

// Something that arrived on the chat connection and is meant for this user
// in person: what the desktop is told of while he looks elsewhere.
struct ChatEvent
{
    enum class Kind {
        PrivateMessage, // "¶NMsg¶" from a server; every chat line of a peer
        Mention,        // a chat line of someone else that names the user
        WakeUp,
        FileOffer,
        GameInvitation,
    };

    Kind kind = Kind::PrivateMessage;
    // Who it came from: a name, an address (a file offer through a server),
    // or nothing when the message does not say (a wake-up through a server).
    QString sender;
    // What was written, for the messages and mentions; empty otherwise.
    QString text;
};
