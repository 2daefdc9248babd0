/*
 * Holds a bounded history of chat lines in memory and replays its tail to one slot. New lines go
 * on at the end and surplus ones leave from the front, so list order is time order and the replay
 * needs no sorting.
 */
#include "server/core/recentchat.h"

#include "common/net/protocol.h"
#include "server/core/outboxes.h"
#include "server/settings/serversettings.h"

#include <algorithm>

RecentChat::RecentChat(const ServerSettings &settings)
    : m_settings(settings)
{
}

void RecentChat::record(const QString &name, const QString &text)
{
    // A negative setting acts as 0, and a large one stops at kMaxRecentLines.
    const qsizetype capacity = std::clamp(m_settings.preferences.recentLines, 0, ServerPreferences::kMaxRecentLines);
    if (capacity == 0) {
        m_lines.clear();
        return;
    }
    m_lines.append({QTime::currentTime(), name, text});
    if (m_lines.size() > capacity)
        m_lines.remove(0, m_lines.size() - capacity);
}

void RecentChat::forget(const QString &name)
{
    // The match is case-sensitive.
    m_lines.removeIf([&name](const Line &line) { return line.name == name; });
}

void RecentChat::replayTo(int slot, Outboxes &outboxes) const
{
    // A lowered setting holds from the next line on; until then the lines
    // kept beyond it are not replayed either.
    const qsizetype capacity = std::clamp(m_settings.preferences.recentLines, 0, ServerPreferences::kMaxRecentLines);
    // With 10 lines kept and a capacity of 4, the replay starts at index 6; with fewer lines than
    // the capacity the difference is negative and becomes 0.
    for (qsizetype i = std::max<qsizetype>(0, m_lines.size() - capacity); i < m_lines.size(); ++i)
        outboxes.sendDirect(slot, earlierLine(m_lines[i].at, m_lines[i].name, m_lines[i].text));
}

QString RecentChat::earlierLine(const QTime &at, const QString &name, const QString &text)
{
    return Wire::TextTag + QStringLiteral("[earlier ") + at.toString(QStringLiteral("HH:mm")) + QStringLiteral("] <")
           + name + QStringLiteral("> ") + text;
}
