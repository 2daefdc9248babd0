#pragma once

#include "client/core/panewriter.h"

#include <QObject>

class ChatSession;
class ClientSettings;

// The commands the client sends on the user's behalf, outside plain chat: the
// name change (`ChangeName`, shared by the input line and the name dialog) and
// what the message, operator password, kick and wake-up dialogs do on "OK".
// Each checks the connection at the moment of the command.
class OutgoingCommands : public QObject
{
    Q_OBJECT

public:
    enum class KickKind { Kick, KickAndBan };
    enum class WakeUpStart {
        NotConnected, // "*** Not Connected" shown, nothing sent
        NeedsTarget,  // server session: ask the target, then finishWakeUp
        Sent,         // peer session: the bare call went out
    };

    OutgoingCommands(ChatSession &session, ClientSettings &settings, PaneSink &pane, QObject *parent = nullptr);

    enum class NameChange {
        Changed,
        Reserved,   // "server": refused, as it always is
        Unsendable, // characters the wire cannot carry: refused, named
    };
    // A proposed name, possibly still carrying "/nick ": spaces removed,
    // "server" refused, a name with characters the wire cannot carry
    // refused, cut to 8 characters, stored in LocalName, shown, and
    // announced when connected.
    NameChange ChangeName(const QString &proposed);

    // The message dialog's "OK".
    void sendPrivateMessage(const QString &recipient, const QString &text);
    // The password dialog's "OK": the password is kept even when not sent.
    void submitOperatorPassword(const QString &password);
    // The kick dialog's "OK".
    void kickUser(const QString &name, KickKind kind);

    // Tools > Beep Users. In a server session the window then shows the
    // target dialog and calls finishWakeUp with what it chose: a user's name,
    // "Server", "all", or "" when cancelled.
    WakeUpStart startWakeUp();
    void finishWakeUp(const QString &target);

Q_SIGNALS:
    // LocalName changed.
    void nameChanged(const QString &name);

private:
    void sendWakeUp(const QString &call);

    ChatSession &m_session;
    ClientSettings &m_settings;
    PaneWriter m_pane;
};
