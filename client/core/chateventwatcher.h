#pragma once

#include "client/core/chatevent.h"
#include "client/core/mentionmatcher.h"

#include <QObject>

class ChatSession;
class ClientSettings;

// Reads every message of the chat connection once the dispatcher has shown
// it, and tells of those meant for the user in person (ChatEvent): private
// messages, lines that mention him, wake-up calls, file offers and game
// invitations. In a peer session every chat line is meant for him.
//
// It must see a message after the dispatcher: the session then holds the
// name the message brought (RemoteName) and the pane the line it shows.
class ChatEventWatcher : public QObject
{
    Q_OBJECT

public:
    ChatEventWatcher(const ChatSession &session, const ClientSettings &settings, QObject *parent = nullptr);

    void messageShown(const QString &message);

    // The matcher as the settings are now: LocalName and the words of the
    // options. The window's highlighting asks the same matcher.
    MentionMatcher matcher() const;

Q_SIGNALS:
    void happened(const ChatEvent &event);

private:
    void serverMessage(const QString &message);
    void peerMessage(const QString &message);

    const ChatSession &m_session;
    const ClientSettings &m_settings;
};
