#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QObject>

#include <memory>

class OperatorCommands;
class RelayCommands;
class UserCommands;

// Every message a client sends ("ProcessClientData"), and everything the
// server itself says or asks for, passes through here. A client's message is
// matched against the command prefixes in a fixed order; the first match
// runs its handler; a message no handler takes is a chat line. What the
// server itself does (a user left, the operator's kick, ban, op, de-op and
// wake-up call) runs its handler directly: it is never written as text and
// parsed back, so nothing a client sends can pass for it. Every dispatch
// ends in complete(), which hands its reply and line to the outboxes.
//
// Prefix order: "/names", "/ban ", "¥FileSendReq¥" and "ääWAK3ää" (exact
// case), "/kick ", "/op ", "/msg ", "/nick ". The "/" commands compare in
// any case.
//
// A sender without a name ("Connecting") may only take one: every other
// message is answered "*** Not Connected - Change Name" and goes nowhere else.
//
// ServerCore owns it and hands it the clients' messages and the leave
// notices; ServerControls hands it the operator's commands. It owns the
// command handlers, which are leaves: they work on the server's parts
// (ServerContext) and never call back here. A kick or ban that has to wait
// hands its dispatch back by a signal (OperatorCommands::removalDone).
class Dispatcher : public QObject
{
    Q_OBJECT

public:
    Dispatcher(ServerContext &context, QObject *parent = nullptr);
    ~Dispatcher() override;

    // A whole message from the client in `senderSlot`.
    void ProcessClientData(const QString &message, int senderSlot);
    // The rest of a chat line the network cut: chat, whatever it begins
    // with.
    void continueChat(const QString &message, int senderSlot);

    // The server's own. The user `name` has gone: everybody is told.
    void userLeft(const QString &name);
    // The operator's "/kick " and "/ban " of every user named `name`, as
    // the server (slot 0).
    void kickUser(const QString &name);
    void banUser(const QString &name);
    // The operator's op and de-op of the user in `slot`: he gains or loses
    // operator status without a password, and the others are told.
    void grantOperator(int slot);
    void revokeOperator(int slot);
    // The operator's wake-up call to `target` ("All" for every user).
    void wakeUp(const QString &target);

    // Dispatches suspended by a kick or ban that still waits for its target
    // to close.
    int suspendedCount() const;

private:
    // A dispatch of `senderSlot`, with the slot's connection count now.
    Dispatch begin(int senderSlot, const QString &argument) const;
    // Ends a dispatch its handler has run for, unless a job holds it, and
    // lets a round that was to start at once leave in this pass.
    void finish(Dispatch &dispatch);

    // The end of a dispatch: the chat fallback for an unhandled message,
    // then the delivery. A suspended dispatch ends here when its job is done.
    void complete(Dispatch &dispatch);

    // Runs a handler for a named sender; an unnamed one's message stays
    // unhandled and is answered at delivery.
    template<typename Handler>
    void forNamedSender(Dispatch &d, Handler handler);
    // One of the server's own commands, run as a client's would be from
    // `senderSlot` (a sender without a name only told to take one).
    template<typename Handler>
    void runOwn(int senderSlot, const QString &argument, Handler handler);

    ServerContext &m_context;
    std::unique_ptr<UserCommands> m_user;
    std::unique_ptr<OperatorCommands> m_operator;
    std::unique_ptr<RelayCommands> m_relay;
};
