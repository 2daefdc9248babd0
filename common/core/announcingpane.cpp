/*
 * Forwards each call to the shown pane and, while the announcer listens, joins appended pieces
 * into whole lines, since a line's text and its CR LF may come in separate appends.
 */
#include "common/core/announcingpane.h"

#include "common/core/announcer.h"

AnnouncingPane::AnnouncingPane(PaneSink &shown, Announcer &announcer)
    : m_shown(shown)
    , m_announcer(announcer)
{
}

void AnnouncingPane::setRunColour(Bgr colour)
{
    m_shown.setRunColour(colour);
}

void AnnouncingPane::setRunBold(bool bold)
{
    m_shown.setRunBold(bold);
}

void AnnouncingPane::append(const QString &text)
{
    m_shown.append(text);
    if (!m_announcer.isListening()) {
        // Drops the half-built line and its topic, so that listening begun later never announces
        // text left over from before.
        m_line.clear();
        m_topic = LineTopic::News;
        return;
    }
    qsizetype from = 0;
    for (qsizetype end = text.indexOf(Pane::LineEnd); end >= 0; end = text.indexOf(Pane::LineEnd, from)) {
        m_line += QStringView(text).mid(from, end - from);
        m_announcer.lineShown(m_topic, m_line);
        m_line.clear();
        // A topic covers one line only: "a\r\nb\r\n" appended under Chat announces "a" as Chat and
        // "b" as News.
        m_topic = LineTopic::News;
        from = end + Pane::LineEnd.size();
    }
    // A line longer than anything said of it need not be kept whole.
    if (m_line.size() < Announcer::kMaxSpokenCharacters * 2)
        m_line += QStringView(text).mid(from);
}

void AnnouncingPane::clear()
{
    m_shown.clear();
    m_line.clear();
}

void AnnouncingPane::setLineTopic(LineTopic topic)
{
    m_topic = topic;
    m_shown.setLineTopic(topic);
}

QString AnnouncingPane::plainText() const
{
    return m_shown.plainText();
}

QString AnnouncingPane::selectedText() const
{
    return m_shown.selectedText();
}
