/*
 * Keeps each append in parallel records: the raw calls, the runs joined by style, and one growing
 * text that takeFinishedLines() cuts into styled lines. m_lineStart and m_openLineStyle carry an
 * unfinished line from one append to the next. The line queries are rebuilt from these records on
 * each call.
 */
#include "tests/support/recordingpane.h"

#include <QThread>

namespace {

// What counts as a long append for setDelayPerLongAppend: a line a window
// takes visibly long to lay out.
constexpr qsizetype kLongAppend = 1000;

} // namespace

void RecordingPane::append(const QString &text)
{
    // Recorded before the empty check, so an empty append shows up here but makes no run or line.
    m_appends.append({text, m_colour, m_bold});
    if (text.isEmpty())
        return;
    if (m_delayPerLongAppendMs > 0 && text.size() >= kLongAppend)
        QThread::msleep(m_delayPerLongAppendMs);
    if (!m_runs.isEmpty() && m_runs.last().colour == m_colour && m_runs.last().bold == m_bold)
        m_runs.last().text += text;
    else
        m_runs.append({text, m_colour, m_bold});
    const qsizetype before = m_text.size();
    m_text += text;
    // The search steps back one character because CR and LF may come in separate appends: with
    // "abc\r" held, before is 4 and the search starts at 3. qMax keeps it out of finished lines
    // and above -1.
    takeFinishedLines(qMax(m_lineStart, before - 1));
}

void RecordingPane::takeFinishedLines(qsizetype searchFrom)
{
    for (qsizetype end = m_text.indexOf(Pane::LineEnd, searchFrom); end >= 0;
         end = m_text.indexOf(Pane::LineEnd, m_lineStart)) {
        // A line keeps the style it began in: "ab" in red, then "cd\r\n" in blue, gives "abcd" in
        // red.
        Run line = m_openLineStyle.value_or(Run());
        line.text = m_text.mid(m_lineStart, end - m_lineStart);
        // Text that came in this very append, ahead of its line end, is in
        // the style set now.
        if (!m_openLineStyle && !line.text.isEmpty()) {
            line.colour = m_colour;
            line.bold = m_bold;
        }
        m_styledLines.append(line);
        // The line is stored and m_lineStart moved on before onLine runs, so an append made from
        // the callback starts from a consistent state.
        m_lineStart = end + Pane::LineEnd.size();
        m_openLineStyle.reset();
        if (onLine)
            onLine(line.text); // may append again: the loop reads m_lineStart anew
    }
    // Text left after the last line end opens a new line; a style already remembered is not
    // overwritten.
    if (!m_openLineStyle && m_text.size() > m_lineStart)
        m_openLineStyle = Run{QString(), m_colour, m_bold};
}

// Forgets what was appended but keeps the current colour, bold, selection, delay and callback.
void RecordingPane::clear()
{
    m_appends.clear();
    m_runs.clear();
    m_styledLines.clear();
    m_text.clear();
    m_lineStart = 0;
    m_openLineStyle.reset();
}

const RecordingPane::Run *RecordingPane::appendOf(const QString &text) const
{
    for (const Run &made : m_appends) {
        if (made.text == text)
            return &made;
    }
    return nullptr;
}

// Searches from the newest run back. A fragment that spans a style change lies in two runs and is
// not found.
std::optional<RecordingPane::Run> RecordingPane::runHolding(const QString &fragment) const
{
    for (auto it = m_runs.crbegin(); it != m_runs.crend(); ++it) {
        if (it->text.contains(fragment))
            return *it;
    }
    return std::nullopt;
}

QStringList RecordingPane::lines() const
{
    QStringList all;
    all.reserve(m_styledLines.size() + 1);
    for (const Run &line : m_styledLines)
        all.append(line.text);
    // "a\r\nb" gives "a" and "b", while "a\r\n" gives just "a", with no empty line after it.
    if (m_text.size() > m_lineStart) {
        qWarning("RECPANE-TAIL %s", qPrintable(m_text.mid(m_lineStart).left(60)));
        all.append(m_text.mid(m_lineStart));
    }
    return all;
}

QString RecordingPane::lastLine() const
{
    const QStringList all = lines();
    return all.isEmpty() ? QString() : all.last();
}

qsizetype RecordingPane::indexOfLineStarting(const QString &start) const
{
    const QStringList all = lines();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(start))
            return i;
    }
    return -1;
}
