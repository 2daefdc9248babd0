#pragma once

#include "common/net/messageassembler.h"

#include <QString>

// Where a piece of a client's message goes when it may be the rest of a
// message the network cut.
//
// The assembler tells the reader what each message follows. The rest of a
// cut message is no message of its own: handled as one, the tail of a
// private message would be chat to everybody, and the tail of a chat line
// that happens to begin with "/kick " would be a command. So the rest goes
// where its message went, and never anywhere more public:
//
// - the rest of a private message goes to the same addressee, as a private
//   message of its own;
// - the rest of a chat line is chat, whatever it begins with;
// - the rest of any other command is dropped: it is part of that command.
//
// A message that comes soon after a long private message that seemed whole
// may still be its rest (a sender's segments are not always full ones): it
// too goes to the same addressee, unless it is a command of its own. Failing
// that way loses nothing to the wrong people: at worst a line meant for
// everybody reaches the addressee alone.
class CutMessageRoute
{
public:
    enum class Way : quint8 {
        Dispatch, // handled as any message from the client
        AsChat,   // a chat line, whatever it begins with
        Drop,     // handed to nobody
    };
    struct Piece
    {
        Way way = Way::Dispatch;
        QString text;
    };

    // One message of the connection, and what it follows.
    Piece route(const QString &message, MessageAssembler::Follows follows);

    // A new connection: nothing before it.
    void reset() { *this = CutMessageRoute(); }

    // True when the message begins with a command a client may send.
    static bool beginsWithCommand(const QString &message);

private:
    enum class Kind : quint8 { Chat, Private, Command };

    Piece toRecipient(const QString &rest) const;
    void remember(const QString &message);

    // What the last message handed on was; before any, a continuation has
    // nothing to continue.
    Kind m_kind = Kind::Command;
    // The addressee of the last private message, as it was written.
    QString m_recipient;
};
