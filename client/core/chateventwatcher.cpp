/*
 * Sorts each shown message by its leading text into at most one event. Markers that make up a
 * whole message are compared first; otherwise the first character hands it to serverMessage or
 * peerMessage, which cut sender and text out of the line. Session and settings are read afresh for
 * each message, so a changed name or word list counts from the next one.
 */
#include "client/core/chateventwatcher.h"

#include "client/core/chatsession.h"
#include "client/settings/clientsettings.h"
#include "common/net/protocol.h"

ChatEventWatcher::ChatEventWatcher(const ChatSession &session, const ClientSettings &settings, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
{
}

MentionMatcher ChatEventWatcher::matcher() const
{
    MentionMatcher matcher;
    matcher.setOwnName(m_settings.LocalName);
    matcher.setWords(MentionMatcher::wordsFromList(m_settings.preferences.highlightWords));
    return matcher;
}

void ChatEventWatcher::messageShown(const QString &message)
{
    using Kind = ChatEvent::Kind;
    // The front() calls below need a non-empty string.
    if (message.isEmpty())
        return;
    // In a server session the markers carry no name.
    const QString peer = m_session.MultiMode() ? QString() : m_session.RemoteName();
    if (message == Peer::GameInvite)
        Q_EMIT happened({Kind::GameInvitation, peer, {}});
    else if (message == Wire::WakeUp)
        Q_EMIT happened({Kind::WakeUp, peer, {}});
    else if (message == Wire::FileSendRequest)
        Q_EMIT happened({Kind::FileOffer, m_session.RemoteName(), {}});
    else if (message.front() == Wire::ServerMarker)
        serverMessage(message);
    else if (message.front() == Wire::PeerMarker)
        peerMessage(message);
}

void ChatEventWatcher::serverMessage(const QString &message)
{
    using Kind = ChatEvent::Kind;
    const QString rest = message.mid(Wire::TagLength);
    if (message.startsWith(Wire::FileOfferTag)) {
        Q_EMIT happened({Kind::FileOffer, rest, {}});
    } else if (message.startsWith(Wire::PrivateMsgTag) || message.startsWith(Wire::ServerMsgTag)) {
        if (!rest.startsWith(Wire::PrivateFromPrefix))
            return;
        // The search starts behind the prefix and stops at the first separator, so a separator
        // within the text itself stays part of the text.
        const qsizetype separator = rest.indexOf(Wire::PrivateTextSeparator, Wire::PrivateFromPrefix.size());
        if (separator < 0)
            return;
        const QString sender = rest.mid(Wire::PrivateFromPrefix.size(), separator - Wire::PrivateFromPrefix.size());
        Q_EMIT happened({Kind::PrivateMessage, sender, rest.mid(separator + Wire::PrivateTextSeparator.size())});
    } else if (message.startsWith(Wire::TextTag)) {
        const MentionMatcher names = matcher();
        if (!names.mentionsInLine(rest))
            return;
        // Dereferencing line unchecked relies on mentionsInLine accepting only lines that chatLine
        // can split.
        const std::optional<MentionMatcher::ChatLine> line = MentionMatcher::chatLine(rest);
        Q_EMIT happened({Kind::Mention, line->speaker, rest.mid(line->textStart)});
    }
}

void ChatEventWatcher::peerMessage(const QString &message)
{
    // The other side naming itself is no message to the user.
    if (Peer::isNameMessage(message))
        return;
    // A peer's line carries no name, so the sender comes from the session; mid(1) drops the marker
    // character.
    Q_EMIT happened({ChatEvent::Kind::PrivateMessage, m_session.RemoteName(), message.mid(1)});
}
