#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QString>

// The user commands of the dispatcher: "/names", "/msg ", "/nick " and the
// leave of a user. The dispatcher owns it and calls its handlers.
class UserCommands
{
public:
    explicit UserCommands(ServerContext &context);

    // "/names": the asker gets the user list, directly.
    void HandleNames(Dispatch &d);

    // "/msg " recipient text: sent directly to every user of that name (any
    // case); to "server" it is shown in the pane instead. A message without
    // a space after the recipient has no text and is dropped, like one to a
    // name nobody has: nothing is sent and the sender is not told.
    void HandleMsg(Dispatch &d);

    // "/nick " name: takes the first 8 characters as the name when nobody
    // has it in any case and it passes for nobody else (NameRules); any
    // other is answered as a name in use. A first name marks the user
    // "NonOp", selects him in the user panel, tells the others he joined and
    // sends him the user list; a later one tells everybody of the change.
    void HandleNick(Dispatch &d);

    // The user of that name has gone (the server's own): tells everybody.
    void HandleLeave(Dispatch &d);

    // "*** Current Users : " and the names in slot order, sent directly.
    void SendUserList(int slot);

private:
    ServerContext &m_context;
};
