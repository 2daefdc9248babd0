#include "server/headless/terminalpane.h"

#include <QIODevice>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

// How much a full pane keeps when it lets lines go: all but this fraction.
constexpr qsizetype kTrimDivisor = 8;

// Visible in place of a control character: tab stays, anything that a
// terminal could take as a command does not.
QString printable(QString line)
{
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            c = QChar::ReplacementCharacter;
    }
    return line;
}

} // namespace

TerminalPane::TerminalPane(QIODevice &output, Keep keep, LinesLeaving linesLeaving)
    : m_output(output)
    , m_keep(keep)
    , m_linesLeaving(std::move(linesLeaving))
{
}

void TerminalPane::append(const QString &text)
{
    if (m_keep == Keep::Text) {
        m_text += text;
        if (m_text.size() > m_characterLimit)
            dropOldestLines();
    }
    m_pending += text;
    qsizetype end = 0;
    while ((end = m_pending.indexOf(Pane::LineEnd)) >= 0) {
        m_output.write(stamped(m_pending.left(end)).toUtf8() + '\n');
        m_pending.remove(0, end + Pane::LineEnd.size());
    }
}

void TerminalPane::dropOldestLines()
{
    // Down to seven eighths of the limit, so that the log is written once
    // per chunk rather than once per line. The line still being written
    // never leaves: only text up to a line end does.
    const qsizetype target = m_characterLimit - m_characterLimit / kTrimDivisor;
    const qsizetype mustLeave = m_text.size() - target;
    qsizetype lineEnd = m_text.indexOf(Pane::LineEnd, std::max<qsizetype>(0, mustLeave - Pane::LineEnd.size()));
    if (lineEnd < 0) // the line being written is that long: every whole line goes
        lineEnd = m_text.lastIndexOf(Pane::LineEnd);
    if (lineEnd < 0)
        return;
    const qsizetype leaving = lineEnd + Pane::LineEnd.size();
    if (m_linesLeaving)
        m_linesLeaving(m_text.left(leaving));
    m_text.remove(0, leaving);
}

void TerminalPane::clear()
{
    m_text.clear();
}

QString TerminalPane::stamped(const QString &line)
{
    // The C library's clock and format: Qt's would load its time-zone
    // machinery, about half a megabyte of a server that should stay small.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    return QString::fromLatin1(stamp) + printable(line);
}
