#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QObject>

#include <memory>

class OperatorCommands;
class RelayCommands;
class UserCommands;

// "ProcessClientData": every message a client sends, and every command of
// the server's operator, passes through here. The message is matched against
// the command prefixes in a fixed order; the first match runs its handler;
// a message no handler takes is a chat line. The dispatch ends by handing its
// reply and line to the outboxes.
//
// Prefix order: the de-op status relay, "/names", "/ban ", the leave notice
// (from slot 0 only), "¥FileSendReq¥" and "ääWAK3ää" (exact case), "/kick ",
// "/op ", "/msg ", "/nick ". The "/" commands compare in any case.
//
// A sender without a name ("Connecting") may only take one: every other
// message is answered "*** Not Connected - Change Name" and goes nowhere else.
//
// ServerCore owns it and hands it the clients' messages, the leave notices
// and, through ServerControls, the commands of the operator's buttons. It
// owns the command handlers, which are leaves: they work on the server's
// parts (ServerContext) and never call back here. A kick or ban that has to
// wait hands its dispatch back by a signal (OperatorCommands::removalDone).
class Dispatcher : public QObject
{
    Q_OBJECT

public:
    Dispatcher(ServerContext &context, QObject *parent = nullptr);
    ~Dispatcher() override;

    void ProcessClientData(const QString &message, int senderSlot, DispatchOrigin origin);

    // Dispatches suspended by a kick or ban that still waits for its target
    // to close.
    int suspendedCount() const;

private:
    // The end of a dispatch: the chat fallback for an unhandled message,
    // then the delivery. A suspended dispatch ends here when its job is done.
    void complete(Dispatch &dispatch);

    // Runs a handler for a named sender; an unnamed one's message stays
    // unhandled and is answered at delivery.
    template<typename Handler>
    void forNamedSender(Dispatch &d, Handler handler);

    ServerContext &m_context;
    std::unique_ptr<UserCommands> m_user;
    std::unique_ptr<OperatorCommands> m_operator;
    std::unique_ptr<RelayCommands> m_relay;
};
