#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QObject>

// Operator status, kicks and bans: the "/op ", "/kick " and "/ban " commands
// and the operator's own op and de-op. The dispatcher owns it
// and calls its handlers; it owns the kicks and bans in progress and hands
// each one's dispatch back through removalDone when it ends.
class PasswordGuard;

class OperatorCommands : public QObject
{
    Q_OBJECT

public:
    explicit OperatorCommands(ServerContext &context, QObject *parent = nullptr);

    // "/op " password: with operators available (enabled, and a password of
    // the operator's own) and the password right (case counts), the sender
    // becomes an operator. A client's guesses pass the PasswordGuard: past a
    // few wrong ones they are answered ever more slowly, refused unread
    // while they come too soon, and a connection that keeps guessing is
    // closed.
    void HandleOp(Dispatch &d);

    // The sender becomes an operator without a password (the operator's
    // own op): he gets "¶Op4U¶", the others and the pane the line.
    void grant(Dispatch &d);

    // "/kick " name (exact case) and "/ban " name (any case), operators
    // only. Each user of that name is sent "¶Kick¶" or "¶BanD¶" in slot
    // order, and the dispatch waits for him to close (at most kickWaitMs,
    // then the server closes him) before the next; the others therefore see
    // his leave line before the kick line. Other dispatches run meanwhile.
    // A ban first records the user's name and address in the ban list.
    //
    // A dispatch that waits is taken over by its job and left suspended;
    // it comes back through removalDone.
    void HandleKick(Dispatch &d);
    void HandleBan(Dispatch &d);

    // The sender loses operator status (the operator's own de-op): he is
    // "NonOp" again in the colour of one, gets "¶DeOp¶", and the others and
    // the pane are told.
    void revoke(Dispatch &d);

    // Kicks and bans still waiting for their target to close.
    int removalsInProgress() const { return m_removalsInProgress; }

Q_SIGNALS:
    // A kick or ban is done; its dispatch, suspended until now, ends here.
    void removalDone(Dispatch &dispatch);

private:
    enum class Removal { Kick, Ban };
    // Of every user named by the dispatch's argument.
    void remove(Dispatch &d, Removal kind);

    ServerContext &m_context;
    PasswordGuard *m_passwordGuard;
    int m_removalsInProgress = 0;
};
