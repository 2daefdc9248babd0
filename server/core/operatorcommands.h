#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

class Dispatcher;

// Operator status, kicks and bans: the "/op ", "/kick " and "/ban " commands
// and the server operator's buttons for the user selected in the panel.
class OperatorCommands
{
public:
    OperatorCommands(ServerContext &context, Dispatcher &dispatcher);

    // "/op " password: with operators enabled and the password right (case
    // counts), the sender becomes an operator.
    void HandleOp(Dispatch &d);

    // "/kick " name (exact case) and "/ban " name (any case), operators
    // only. Each user of that name is sent "¶Kick¶" or "¶BanD¶" in slot
    // order, and the dispatch waits for him to close (at most kickWaitMs,
    // then the server closes him) before the next; the others therefore see
    // his leave line before the kick line. Other dispatches run meanwhile.
    // A ban first records the user's name and address in the ban list.
    void HandleKick(Dispatch &d);
    void HandleBan(Dispatch &d);

    // The de-op control's status line: the user gets "¶DeOp¶", the others
    // the line, and the pane shows it.
    void relayStatus(Dispatch &d);

    // The buttons of the user panel. Each acts on the selected slot, and
    // only while it holds a connection.
    void kickSelected(); // "Kick Selected User"
    void banSelected();  // "Ban Selected User"
    void opSelected();   // "Op Selected User": as if he sent the password
    void deopSelected(); // "Deop Selected User"

private:
    enum class Removal { Kick, Ban };
    void remove(Dispatch &d, Removal kind, const QString &target);
    // The selected slot while it holds a connection, else 0.
    int selectedUser() const;

    ServerContext &m_context;
    Dispatcher &m_dispatcher;
};
