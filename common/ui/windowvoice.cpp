/*
 * Ties the chat pane and the status line to one announcer, whose level is set here.
 */
#include "common/ui/windowvoice.h"

#include "common/ui/announcement.h"
#include "common/ui/statusline.h"

WindowVoice::WindowVoice(PaneSink &shownPane, StatusLine &statusLine, int level, QObject *parent)
    : QObject(parent)
    , m_pane(shownPane, m_announcer)
    , m_announcement(new Announcement(m_announcer, statusLine))
{
    setLevel(level);
}

void WindowVoice::setLevel(int level)
{
    // Numbers outside the range go to the nearer end: one above Everything becomes Everything.
    m_announcer.setLevel(
        Announcer::Level(std::clamp(level, int(Announcer::Level::Nothing), int(Announcer::Level::Everything))));
}
