/*
 * Cuts appended text into lines at each CR LF and holds the unfinished tail in m_open until a
 * later call completes it, so lines() and texts() show finished lines only.
 */
#include "tests/server/support/recordingpane.h"

void RecordingPane::append(const QString &text)
{
    m_plain += text;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
        const QString run = text.mid(start, end < 0 ? -1 : end - start);
        if (!run.isEmpty()) {
            // The first non-empty run fixes the style of the whole line; a blank line keeps colour
            // 0 and not bold.
            if (!m_openStarted) {
                m_open.colour = m_colour;
                m_open.bold = m_bold;
                m_openStarted = true;
            }
            m_open.text += run;
        }
        if (end < 0)
            break;
        m_lines.append(m_open);
        m_open = Line();
        m_openStarted = false;
        start = end + 2;
    }
}

void RecordingPane::clear()
{
    m_lines.clear();
    m_open = Line();
    m_openStarted = false;
    m_plain.clear();
}

QStringList RecordingPane::texts() const
{
    QStringList all;
    for (const Line &line : m_lines)
        all.append(line.text);
    return all;
}
