#include "client/core/outgoingcommands.h"

#include "client/core/chatsession.h"
#include "client/core/clienttexts.h"
#include "common/core/linebreaks.h"
#include "common/net/protocol.h"
#include "common/net/sendabletext.h"

namespace {

using Colour = ClientSettings::Colour;

// Removes spaces pass after pass until a pass finds none.
QString withoutSpaces(QString text)
{
    while (text.contains(u' '))
        text.remove(u' ');
    return text;
}

} // namespace

OutgoingCommands::OutgoingCommands(ChatSession &session, ClientSettings &settings, PaneSink &pane, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_pane(pane, settings)
{
}

OutgoingCommands::NameChange OutgoingCommands::ChangeName(const QString &proposed)
{
    QString name = proposed;
    if (name.left(Wire::NickPrefix.size()).toLower() == Wire::NickPrefix)
        name.remove(0, Wire::NickPrefix.size());
    name = withoutSpaces(name);
    // Refused before the cut, so "servers" is a name and "server" never is.
    if (name.toLower() == ClientText::ReservedName) {
        m_pane.statusLine(ClientText::NameServerNotAllowed);
        return NameChange::Reserved;
    }
    // Before the cut as well, which could tear a character in two.
    if (const QString unsendable = SendableText::unsendable(name); !unsendable.isEmpty()) {
        m_pane.statusLine(ClientText::NameNotChangedUnsendable.arg(unsendable));
        return NameChange::Unsendable;
    }
    name.truncate(Wire::MaxNameLength);
    m_settings.LocalName = name;
    m_pane.statusLine(ClientText::ChangedNameTo + name);
    Q_EMIT nameChanged(name);

    if (!m_session.isConnected())
        return NameChange::Changed;
    QString announcement = Wire::NickPrefix + name;
    if (!m_session.MultiMode())
        announcement.prepend(Wire::PeerMarker);
    m_session.send(announcement);
    return NameChange::Changed;
}

void OutgoingCommands::sendPrivateMessage(const QString &recipient, const QString &text)
{
    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnected);
        return;
    }
    const QString message = Wire::MsgPrefix + recipient + u' ' + text;
    // Longer, and a server would read its end as a chat line to everybody.
    if (text.size() > Wire::MaxTextLength || message.size() > Wire::MaxMessageLength) {
        m_pane.statusLine(ClientText::TooLongToSend);
        return;
    }
    m_session.send(message);
    // Shown as the addressee's program shows it: the lines after the first
    // as its continuation.
    m_pane.line(Colour::Message, true,
                ClientText::MsgTo + recipient + QStringLiteral(": ") + LineBreaks::markContinuations(text));
}

void OutgoingCommands::submitOperatorPassword(const QString &password)
{
    m_settings.OperatorPassword = password;
    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnected);
        return;
    }
    m_session.send(Wire::OpPrefix + password);
    m_pane.statusLine(ClientText::SubmittedOperatorPassword);
}

void OutgoingCommands::kickUser(const QString &name, KickKind kind)
{
    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnected);
        return;
    }
    const bool ban = kind == KickKind::KickAndBan;
    m_session.send((ban ? Wire::BanPrefix : Wire::KickPrefix) + name);
    // Reports an attempt only, since no answer is awaited here.
    m_pane.statusLine((ban ? ClientText::AttemptingToKickBan : ClientText::AttemptingToKick) + name);
}

OutgoingCommands::WakeUpStart OutgoingCommands::startWakeUp()
{
    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnected);
        return WakeUpStart::NotConnected;
    }
    // Nothing has been sent at this point; the call goes out once finishWakeUp() gets the target.
    if (m_session.MultiMode())
        return WakeUpStart::NeedsTarget;
    sendWakeUp(Wire::WakeUp);
    return WakeUpStart::Sent;
}

void OutgoingCommands::finishWakeUp(const QString &target)
{
    // The connection may have gone while the user chose the target.
    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnected);
        return;
    }
    // The target is appended as given, so an empty one sends the same bare call as a peer session
    // does.
    sendWakeUp(Wire::WakeUp + target);
}

void OutgoingCommands::sendWakeUp(const QString &call)
{
    m_session.send(call);
    m_pane.statusLine(ClientText::SentWakeUpCall);
}
