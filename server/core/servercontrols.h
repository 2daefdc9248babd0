#pragma once

#include "server/core/servercontext.h"

#include <QString>
#include <QStringList>

class Dispatcher;

// What the server operator does from the window to the users: the user
// panel's buttons, the beep dialog, "Send A Message", the input line and the
// colour dialog. ServerCore owns it and hands it the window's calls.
//
// It sits above the dispatcher: a button that acts as a command (kick, ban,
// op, de-op, wake-up call) asks the dispatcher for it by name, as the
// server's own or for the selected user, so it runs the handler a client's
// command runs and ends as a client's does. Nothing below calls back up here.
class ServerControls
{
public:
    ServerControls(ServerContext &context, Dispatcher &dispatcher);

    // The buttons of the user panel. Each acts on the selected slot, and
    // only while it holds a connection.
    void kickSelected(); // "Kick Selected User"
    void banSelected();  // "Ban Selected User"
    void opSelected();   // "Op Selected User": as if he sent the password
    void deopSelected(); // "Deop Selected User"

    // "Beep Users", before its dialog: false, with "*** No Users To Beep" in
    // the pane, when no slot was ever made; the window then shows no dialog.
    bool checkUsersToBeep();

    // The beep dialog's outcome: a wake-up call to the chosen target ("All"
    // for every user, empty when cancelled, which reaches nobody), through
    // the dispatcher as the server's own.
    void sendWakey(const QString &target);

    // "Send A Message": directly to the first user of that name (any case).
    // The pane shows "Msg To ..." or "User ... Does Not Exist."; returns
    // whether the user was found.
    bool sendPrivateMessage(const QString &recipient, const QString &contents);

    // The operator's chat line (Enter in the input line): every slot gets
    // "¶Text¶<Server> " + text through its outbox; the pane shows it. A line
    // with characters the wire cannot carry is not sent: the pane names
    // them, and the result is false.
    bool sendOperatorLine(const QString &text);

    // After the colour dialog: every slot's name takes the colour of its
    // status ("Op", "Connecting", "NonOp").
    void recolourUsers();

    // "Banned Users": the bans in force as the list shows them ("3) name -
    // address"), and the lift of one of those lines.
    QStringList banListing() const;
    void liftBan(const QString &listingLine);

private:
    // The selected slot while it holds a connection, else 0.
    int selectedUser() const;

    ServerContext &m_context;
    Dispatcher &m_dispatcher;
};
