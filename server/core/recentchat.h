#pragma once

#include <QList>
#include <QString>
#include <QTime>

class Outboxes;
class ServerSettings;

// The last public chat lines of the room, for a user who has just taken a
// name: replayed to him alone as ordinary chat messages, each marked
// "[earlier HH:MM] " in front of the speaker's name, where nobody's chat can
// put text. Only public chat is kept: never a private message, never a
// status line (joins, kicks, bans, operator status), and a user who is
// kicked or banned takes his lines with him.
//
// How many lines it keeps is read at each line (Web/RecentLines): 0, the
// default, keeps and replays nothing.
class RecentChat
{
public:
    // The settings are read for the number of lines to keep.
    explicit RecentChat(const ServerSettings &settings);

    // A public chat line: `name` said `text`, now.
    void record(const QString &name, const QString &text);
    // The user of that name has been kicked or banned: his lines go.
    void forget(const QString &name);
    // Every kept line, oldest first, sent to the slot as earlier chat.
    void replayTo(int slot, Outboxes &outboxes) const;

    // The message a kept line is replayed as.
    static QString earlierLine(const QTime &at, const QString &name, const QString &text);

    qsizetype size() const { return m_lines.size(); }

private:
    struct Line
    {
        QTime at;
        QString name;
        QString text;
    };

    const ServerSettings &m_settings;
    QList<Line> m_lines;
};
