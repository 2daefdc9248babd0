#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QString>

class Dispatcher;

// Requests the server passes on rather than shows as chat: wake-up calls and
// file-send requests; and the server operator's own wake-up calls and
// private messages.
class RelayCommands
{
public:
    RelayCommands(ServerContext &context, Dispatcher &dispatcher);

    // "ääWAK3ää" + target (any case): "server" shows "*** Received Wakeup
    // Call." and plays the wake-up sound when SoundOn is "1"; "all" reaches
    // every other user through the outboxes; any other target reaches each
    // user of that name directly ("server" too). Nobody found: nothing.
    void HandleWakeUp(Dispatch &d);

    // "¥FileSendReq¥" + name (any case): each user of that name is sent
    // "¶File¶" + the asker's address; nobody found: the asker gets "¶NUFF¶"
    // with the name in lower case.
    void HandleFileRequest(Dispatch &d);

    // "Beep Users", before its dialog: false, with "*** No Users To Beep" in
    // the pane, when no slot was ever made; the window then shows no dialog.
    bool checkUsersToBeep();

    // The beep dialog's outcome: "wakey", the wake-up marker plus the
    // chosen target ("All" for every user, empty when cancelled, which
    // reaches nobody), goes through the dispatcher as the server's own.
    void sendWakey(const QString &target);

    // "Send A Message": directly to the first user of that name (any case).
    // The pane shows "Msg To ..." or "User ... Does Not Exist."; returns
    // whether the user was found.
    bool sendPrivateMessage(const QString &recipient, const QString &contents);

private:
    ServerContext &m_context;
    Dispatcher &m_dispatcher;
};
