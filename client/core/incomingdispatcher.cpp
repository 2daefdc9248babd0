#include "client/core/incomingdispatcher.h"

#include "client/core/chatsession.h"
#include "client/core/clienttexts.h"
#include "common/core/linebreaks.h"
#include "common/net/protocol.h"

#include <utility>

namespace {

using Colour = ClientSettings::Colour;

// StartTicTacToe's role for the side that was invited.
constexpr int kInvitedRole = 2;

// Text someone else wrote, as the pane shows it: a line break inside it
// goes on as a marked continuation, never as a line of its own.
QString received(const QString &text)
{
    return LineBreaks::markContinuations(text);
}

} // namespace

IncomingDispatcher::IncomingDispatcher(ChatSession &session, const ClientSettings &settings, PaneSink &pane,
                                       WavePlayer *player, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_pane(pane, settings)
    , m_bell(player)
{
}

void IncomingDispatcher::dispatch(const QString &message, MessageAssembler::Follows follows)
{
    using Follows = MessageAssembler::Follows;
    if (message.isEmpty())
        return;
    const std::optional<TextStyle> before = std::exchange(m_lastText, std::nullopt);
    if (follows == Follows::CutMessage) {
        m_lastText = before;
        continueText(message);
        return;
    }
    if (message == Peer::GameInvite) {
        Q_EMIT startTicTacToeRequested(kInvitedRole);
        return;
    }
    if (message == Wire::WakeUp) {
        wakeUp();
        return;
    }
    if (message == Wire::FileSendRequest) {
        Q_EMIT startReceiveRequested(m_session.RemoteHostIP(), Transfer::ControlPort);
        return;
    }
    if (message.front() == Wire::ServerMarker) {
        using Picture = ChatSession::Picture;
        if (!m_session.isShown(Picture::picop) && !m_session.isShown(Picture::pickick)) {
            m_session.setShown(Picture::picop, true);
            m_session.setShown(Picture::picmsg, true);
        }
        m_session.setMultiMode(true);
        m_session.setRemoteName(ClientText::MultiRemote);
        HandleServerMessage(message);
        return;
    }
    if (message.front() == Wire::PeerMarker) {
        peerMessage(message);
        return;
    }
    // No message of either protocol begins like this. Right after a long
    // message it is that one's rest; anything else is nobody's message.
    if (follows == Follows::LongMessage) {
        m_lastText = before;
        continueText(message);
    }
}

void IncomingDispatcher::continueText(const QString &piece)
{
    // Shown as what it is, the rest of the message above: whatever it holds,
    // it cannot pass for a message of its own.
    if (m_lastText)
        m_pane.line(m_lastText->colour, m_lastText->bold, LineBreaks::ContinuationMark + received(piece));
}

void IncomingDispatcher::peerMessage(const QString &message)
{
    if (Peer::isNameMessage(message)) {
        const QString name = message.mid(Peer::NickPrefix.size());
        m_session.setRemoteName(name);
        m_pane.statusLine(ClientText::RemoteChangedNameTo + received(name));
        m_lastText = TextStyle{Colour::ServerMessage, true};
        return;
    }
    PaneSink &pane = m_pane.sink();
    pane.setLineTopic(LineTopic::Chat);
    pane.setRunColour(m_pane.colour(Colour::RemoteName));
    pane.setRunBold(true);
    pane.append(u'<' + received(m_session.RemoteName()) + QStringLiteral("> "));
    pane.setRunBold(false);
    pane.setRunColour(m_pane.colour(Colour::RemoteText));
    pane.append(received(message.mid(1)));
    pane.append(Pane::LineEnd);
    m_lastText = TextStyle{Colour::RemoteText, false};
}

void IncomingDispatcher::wakeUp()
{
    // The line comes first, so it shows even when the sound cannot play.
    m_pane.statusLine(ClientText::ReceivedWakeUpCall);
    if (ClientSettings::isOn(m_settings.SoundOn))
        m_bell.ring(m_settings.WakeUpSoundFile);
}

void IncomingDispatcher::endedByServer(const QString &reason)
{
    // closeChatSocket writes no session lines; those belong to EndSession, so the reason ends up
    // below them.
    m_session.closeChatSocket();
    m_session.EndSession();
    m_pane.statusLine(reason);
}

void IncomingDispatcher::HandleServerMessage(const QString &message)
{
    using Picture = ChatSession::Picture;
    const QString rest = message.mid(Wire::TagLength);
    const auto is = [&message](const QString &tag) { return message.startsWith(tag); };

    if (is(Wire::OpLostTag)) {
        m_session.setShown(Picture::picop, true);
        m_session.setShown(Picture::pickick, false);
        m_pane.statusLine(ClientText::LostOperatorStatus);
    } else if (is(Wire::AddressBannedTag)) {
        endedByServer(ClientText::YouAreBanned);
    } else if (is(Wire::FileOfferTag)) {
        Q_EMIT startReceiveRequested(rest, Transfer::ControlPort);
        m_pane.statusLine(ClientText::FileSendRequested);
    } else if (is(Wire::BannedTag)) {
        endedByServer(ClientText::KickBanned);
    } else if (is(Wire::KickTag)) {
        endedByServer(ClientText::Kicked);
    } else if (is(Wire::ServerFullTag)) {
        // The reason takes the run style the session's end lines leave
        // behind: the server colour, no longer bold.
        m_session.closeChatSocket();
        PaneSink &pane = m_pane.sink();
        pane.setRunColour(m_pane.colour(Colour::ServerMessage));
        pane.setRunBold(true);
        m_session.EndSession();
        pane.append(ClientText::ServerIsFull);
        pane.setRunBold(false);
        pane.append(Pane::LineEnd);
    } else if (is(Wire::OpGrantedTag)) {
        m_session.setShown(Picture::picop, false);
        m_session.setShown(Picture::pickick, true);
        m_pane.statusLine(ClientText::GivenOperatorStatus);
    } else if (is(Wire::OwnTextTag)) {
        m_pane.lineInColourOnly(Colour::NormalText, received(rest));
        m_lastText = TextStyle{Colour::NormalText, false};
    } else if (is(Wire::TextTag)) {
        m_pane.lineInColourOnly(Colour::RemoteText, received(rest));
        m_lastText = TextStyle{Colour::RemoteText, false};
    } else if (is(Wire::PrivateMsgTag) || is(Wire::ServerMsgTag)) {
        m_pane.lineInColourOnly(Colour::Message, received(rest));
        m_lastText = TextStyle{Colour::Message, false};
    } else if (is(Wire::StatTag) || is(Wire::NoSuchFileUserTag)) {
        // The tags have one length, so the order of the tests cannot matter;
        // a file offer to a missing user is answered as any status line.
        m_pane.statusLine(received(rest));
        m_lastText = TextStyle{Colour::ServerMessage, true};
    }
    // Any other tag: nothing shown.
}
