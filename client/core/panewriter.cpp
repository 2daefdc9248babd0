/*
 * Turns each piece of client text into calls on the pane. The colour setting decides both the
 * line's topic and, looked up at the moment of writing, its run colour.
 */
#include "client/core/panewriter.h"

PaneWriter::PaneWriter(PaneSink &pane, const ClientSettings &settings)
    : m_pane(pane)
    , m_settings(settings)
{
}

namespace {

LineTopic topicOf(ClientSettings::Colour colour)
{
    using Colour = ClientSettings::Colour;
    switch (colour) {
    case Colour::NormalText: return LineTopic::Own;
    case Colour::RemoteText: return LineTopic::Chat;
    case Colour::Message: return LineTopic::Private;
    // ServerMessage has no case of its own, so status lines count as News.
    default: return LineTopic::News;
    }
}

} // namespace

void PaneWriter::statusLine(const QString &text)
{
    line(ClientSettings::Colour::ServerMessage, true, text);
}

void PaneWriter::line(ClientSettings::Colour colour, bool bold, const QString &text)
{
    m_pane.setLineTopic(topicOf(colour));
    Pane::appendLine(m_pane, m_settings.colour(colour), bold, text);
}

void PaneWriter::lineInColourOnly(ClientSettings::Colour colour, const QString &text)
{
    m_pane.setLineTopic(topicOf(colour));
    m_pane.setRunColour(m_settings.colour(colour));
    m_pane.append(text);
    // Bold goes off only after the text, which therefore keeps the earlier weight.
    m_pane.setRunBold(false);
    m_pane.append(Pane::LineEnd);
}
