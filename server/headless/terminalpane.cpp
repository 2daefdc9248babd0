#include "server/headless/terminalpane.h"

#include <QIODevice>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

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

TerminalPane::TerminalPane(QIODevice &output, LinesCompleted linesCompleted)
    : m_output(output)
    , m_linesCompleted(std::move(linesCompleted))
{
}

void TerminalPane::append(const QString &text)
{
    m_pending += text;
    qsizetype end = 0;
    qsizetype completed = 0;
    QByteArray shown;
    while ((end = m_pending.indexOf(Pane::LineEnd, completed)) >= 0) {
        shown += stamped(m_pending.mid(completed, end - completed)).toUtf8() + '\n';
        completed = end + Pane::LineEnd.size();
    }
    if (completed == 0)
        return;
    m_output.write(shown);
    if (m_linesCompleted && completed > m_unloggedFrom)
        m_linesCompleted(m_pending.mid(m_unloggedFrom, completed - m_unloggedFrom));
    m_pending.remove(0, completed);
    m_unloggedFrom = std::max<qsizetype>(0, m_unloggedFrom - completed);
}

void TerminalPane::clear()
{
    // The output still finishes the line it has begun; the log has taken
    // what the line held so far.
    m_unloggedFrom = m_pending.size();
}

QString TerminalPane::unfinishedLine() const
{
    return m_pending.mid(m_unloggedFrom);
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
