/*
 * Completes the word before the cursor from a list of names and steps through the matches on
 * repeated calls. A first call finds and sorts the matches, and keeps them as a cycle when there
 * are several. A later call counts as a repeat only when text and cursor are exactly what the last
 * one returned; anything else starts a new search.
 */
#include "client/core/namecompletion.h"

#include <algorithm>

namespace {

bool endsWord(const QString &text, qsizetype at)
{
    return at >= text.size() || text.at(at).isSpace();
}

} // namespace

std::optional<NameCompletion::Result> NameCompletion::complete(const QString &text, qsizetype cursor,
                                                               const QStringList &names)
{
    if (m_cycle && m_cycle->shown == Result{text, cursor}) {
        Cycle &cycle = *m_cycle;
        // Wraps round, so after the last match comes the first again.
        cycle.index = (cycle.index + 1) % cycle.matches.size();
        const QString &previous = cycle.shown.text;
        // The shown name and its suffix end where the cursor stands.
        cycle.shown = apply(previous, cycle.wordStart, cursor, cycle.matches.at(cycle.index));
        return cycle.shown;
    }
    m_cycle.reset();

    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    if (!endsWord(text, cursor))
        return std::nullopt;
    qsizetype wordStart = cursor;
    while (wordStart > 0 && !text.at(wordStart - 1).isSpace())
        --wordStart;
    const QString partial = text.mid(wordStart, cursor - wordStart);
    if (partial.isEmpty())
        return std::nullopt;

    QStringList matches;
    for (const QString &name : names) {
        // Names that differ only in letter case both stay; exact duplicates would make a step that
        // changes nothing.
        if (!name.isEmpty() && name.startsWith(partial, Qt::CaseInsensitive)
            && !matches.contains(name, Qt::CaseSensitive))
            matches.append(name);
    }
    if (matches.isEmpty())
        return std::nullopt;
    // The case-sensitive tie-break gives "Ann" and "ann" a fixed order, whatever order the names
    // came in.
    std::sort(matches.begin(), matches.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });

    const Result result = apply(text, wordStart, cursor, matches.first());
    // One match leaves nothing to step through: the next Tab moves on.
    if (matches.size() > 1)
        m_cycle = Cycle{wordStart, matches, 0, result};
    return result;
}

NameCompletion::Result NameCompletion::apply(const QString &text, qsizetype wordStart, qsizetype wordEnd,
                                             const QString &name) const
{
    const QString completed = name + (wordStart == 0 ? kLineStartSuffix : kInLineSuffix);
    QString line = text.left(wordStart) + completed;
    // A space the user had typed after the word is not doubled.
    QString after = text.mid(wordEnd);
    // Completing "an" to "anna" in "hi an there" gives "hi anna there" with the cursor at 3 + 5 =
    // 8, past the single space.
    if (completed.endsWith(u' ') && after.startsWith(u' '))
        after.remove(0, 1);
    line += after;
    return {line, wordStart + completed.size()};
}
