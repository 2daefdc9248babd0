#include "server/headless/terminalpane.h"

#include <QIODevice>

#include <ctime>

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

TerminalPane::TerminalPane(QIODevice &output, Keep keep)
    : m_output(output)
    , m_keep(keep)
{
}

void TerminalPane::append(const QString &text)
{
    if (m_keep == Keep::Text)
        m_text += text;
    m_pending += text;
    qsizetype end = 0;
    while ((end = m_pending.indexOf(Pane::LineEnd)) >= 0) {
        m_output.write(stamped(m_pending.left(end)).toUtf8() + '\n');
        m_pending.remove(0, end + Pane::LineEnd.size());
    }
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
