#pragma once

#include <QString>
#include <QtGlobal>

namespace ClientUi {

// The direct connections beside the chat: file transfers and the game. The
// main window hands them offers, invitations and its own moves, and closes
// them at exit; it knows nothing of how they work.
class SideChannels
{
public:
    virtual ~SideChannels() = default;

    // The send-file picture: the "Send Which File?" dialog.
    virtual void openSendDialog() = 0;
    // A file dropped on the main window: the same dialog, at that file.
    virtual void openSendDialogFor(const QString &path) = 0;
    // A file offer arrived: a receive window towards the offering client.
    virtual void StartReceive(const QString &hostIP, quint16 hostPort) = 0;
    // 1: this user invites ("/tttz0r"); 2: the peer invited.
    virtual void StartTicTacToe(int role) = 0;
    // The main window moved or was resized: the game window keeps beside it.
    virtual void mainWindowGeometryChanged() = 0;
    // Exit: every open transfer window runs its closing steps, so their lines
    // reach the chat log that is written next.
    virtual void closeAll() = 0;
};

} // namespace ClientUi
