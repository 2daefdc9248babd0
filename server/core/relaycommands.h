#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

// Requests the server passes on rather than shows as chat: wake-up calls and
// file-send requests. The dispatcher owns it and calls its handlers; the
// server operator's wake-up calls come here too, as the server's own
// (Dispatcher::wakeUp).
class RelayCommands
{
public:
    explicit RelayCommands(ServerContext &context);

    // "ääWAK3ää" + target (any case): "server" shows "*** Received Wakeup
    // Call." and plays the wake-up sound when SoundOn is "1"; "all" reaches
    // every other user through the outboxes; any other target reaches each
    // user of that name directly ("server" too). Nobody found: nothing.
    void HandleWakeUp(Dispatch &d);

    // "¥FileSendReq¥" + name (any case): each user of that name is sent
    // "¶File¶" + the asker's address; nobody found: the asker gets "¶NUFF¶"
    // with the name in lower case.
    void HandleFileRequest(Dispatch &d);

private:
    ServerContext &m_context;
};
