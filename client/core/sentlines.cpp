/*
 * Keeps the sent lines and a position among them: record() clears the position, older() and
 * newer() move it.
 */
#include "client/core/sentlines.h"

#include "common/net/protocol.h"

#include <utility>

void SentLines::record(const QString &line)
{
    m_shown = -1;
    m_draft.clear();
    if (line.isEmpty() || line.startsWith(Wire::OpPrefix, Qt::CaseInsensitive))
        return;
    // Only neighbours are compared: A, B, A stays three entries.
    if (!m_lines.isEmpty() && m_lines.back() == line)
        return;
    m_lines.append(line);
    if (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
}

std::optional<QString> SentLines::older(const QString &current)
{
    if (m_lines.isEmpty() || m_shown == 0)
        return std::nullopt;
    if (m_shown < 0) {
        m_draft = current;
        // One past the end, so the decrement lands on the newest: with three lines, 3 becomes 2.
        m_shown = m_lines.size();
    }
    --m_shown;
    return m_lines.at(m_shown);
}

std::optional<QString> SentLines::newer()
{
    if (m_shown < 0)
        return std::nullopt;
    ++m_shown;
    if (m_shown < m_lines.size())
        return m_lines.at(m_shown);
    m_shown = -1;
    return std::exchange(m_draft, QString());
}
