#include "client/core/inputline.h"

#include "client/core/chatsession.h"
#include "client/core/clienttexts.h"
#include "client/core/outgoingcommands.h"
#include "common/net/protocol.h"
#include "common/net/sendabletext.h"

namespace {

using Colour = ClientSettings::Colour;

// StartTicTacToe's role for the side that invites.
constexpr int kInvitingRole = 1;

} // namespace

InputLine::InputLine(ChatSession &session, OutgoingCommands &commands, const ClientSettings &settings, PaneSink &pane,
                     QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_commands(commands)
    , m_settings(settings)
    , m_pane(pane, settings)
{
}

InputLine::AfterEnter InputLine::enter(const QString &line)
{
    if (line.isEmpty())
        return AfterEnter::KeepText;

    if (line == ClientText::GameCommand) {
        Q_EMIT startTicTacToeRequested(kInvitingRole);
        return AfterEnter::KeepText;
    }
    const QString lower = line.toLower();
    if (lower == ClientText::QuitCommand || lower == ClientText::ExitCommand) {
        Q_EMIT quitRequested();
        return AfterEnter::KeepText;
    }
    // Only the command as written in small letters; "/NICK x" is chat.
    if (line.startsWith(Wire::NickPrefix)) {
        // A refused character stays in the line, to be changed.
        if (m_commands.ChangeName(line) == OutgoingCommands::NameChange::Unsendable)
            return AfterEnter::KeepText;
        return AfterEnter::ClearText;
    }

    if (!m_session.isConnected()) {
        m_pane.statusLine(ClientText::NotConnectedFullStop);
        return AfterEnter::KeepText;
    }
    // A server would read a longer line as two messages, the second as chat.
    if (line.size() > Wire::MaxTextLength) {
        m_pane.statusLine(ClientText::TooLongToSend);
        return AfterEnter::KeepText;
    }
    // The wire would carry them as "?"; the user changes them instead.
    if (const QString unsendable = SendableText::unsendable(line); !unsendable.isEmpty()) {
        m_pane.statusLine(SendableText::NotSent.arg(unsendable));
        return AfterEnter::KeepText;
    }
    QString message = line;
    if (!m_session.MultiMode()) {
        PaneSink &pane = m_pane.sink();
        pane.setLineTopic(LineTopic::Own);
        pane.setRunColour(m_pane.colour(Colour::LocalName));
        pane.setRunBold(true);
        pane.append(u'<' + m_settings.LocalName + QStringLiteral("> "));
        pane.setRunBold(false);
        pane.setRunColour(m_pane.colour(Colour::NormalText));
        pane.append(line);
        pane.append(Pane::LineEnd);
        message.prepend(Wire::PeerMarker);
    }
    m_session.send(message);
    return AfterEnter::ClearText;
}

void InputLine::pasteRefused()
{
    m_pane.statusLine(QStringLiteral("*** ") + ClientText::TooLongToPaste);
}
