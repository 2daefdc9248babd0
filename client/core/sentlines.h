#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The lines the user sent in this session, for Up and Down in the input line:
// Up steps back through them, newest first; Down steps forward again and,
// past the newest, gives back what was being typed when Up was first pressed.
// Nothing is kept after the program ends.
class SentLines
{
public:
    // Enough for a session's worth of retyping; the oldest go first.
    static constexpr qsizetype kMaxLines = 100;

    // A line Enter took from the input line. A line that repeats the one
    // before it is kept once; a line carrying the operator password ("/op "
    // in any case) is never kept, so Up cannot show it to someone behind the
    // user. Ends any stepping through the lines.
    void record(const QString &line);

    // Up, with what the input line holds now: the line before the one shown,
    // or nothing when there is no older one.
    std::optional<QString> older(const QString &current);
    // Down: the line after the one shown, or what was being typed past the
    // newest; nothing when no recalled line is shown.
    std::optional<QString> newer();

    qsizetype size() const { return m_lines.size(); }

private:
    QStringList m_lines;    // oldest first
    qsizetype m_shown = -1; // the index shown, -1 while none is
    QString m_draft;        // what was typed before the first Up
};
