/*
 * Puts lines into the pane by a fixed run of calls on the sink. ShowLine sets the topic and strips
 * the tag, then leaves colour, bold, text and line end to showPlainLine, which sets no topic
 * itself.
 */
#include "server/core/serverpane.h"

#include "common/core/linebreaks.h"
#include "common/core/panesink.h"
#include "common/net/protocol.h"
#include "server/settings/serversettings.h"

ServerPane::ServerPane(PaneSink &sink, const ServerSettings &settings)
    : m_sink(sink)
    , m_settings(settings)
{
}

Bgr ServerPane::roleColour(TextRole role) const
{
    using C = ServerSettings::Colour;
    switch (role) {
    case TextRole::Stat: return m_settings.colour(C::ServerMessage);
    case TextRole::Text: return m_settings.colour(C::RemoteText);
    case TextRole::MYText: return m_settings.colour(C::NormalText);
    case TextRole::Msg: return m_settings.colour(C::Message);
    }
    // The switch has no default; a value outside the four roles falls through to the status
    // colour, as topicOf falls back to News.
    return m_settings.colour(C::ServerMessage);
}

namespace {

LineTopic topicOf(TextRole role)
{
    switch (role) {
    case TextRole::Stat: return LineTopic::News;
    case TextRole::Text: return LineTopic::Chat;
    case TextRole::MYText: return LineTopic::Own;
    case TextRole::Msg: return LineTopic::Private;
    }
    return LineTopic::News;
}

} // namespace

void ServerPane::ShowLine(TextRole role, const QString &taggedLine)
{
    m_sink.setLineTopic(topicOf(role));
    // A line no longer than its tag leaves an empty text, and still shows as an empty line.
    showPlainLine(roleColour(role), taggedLine.mid(Wire::TagLength));
}

void ServerPane::showPlainLine(Bgr colour, const QString &text)
{
    m_sink.setRunColour(colour);
    m_sink.setRunBold(true);
    // Lines carry what clients sent (chat, names, kick targets): a break
    // inside one must not begin a line that looks like the server's own.
    m_sink.append(LineBreaks::markContinuations(text));
    // Appended apart from the text, so that markContinuations does not see this break.
    m_sink.append(Pane::LineEnd);
    m_sink.setRunBold(false);
}
