#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Tab in the input line: the partial name before the cursor completed from
// the users the client knows, cycling through the matches on repeats.
//
// Tab completes only where there is something to complete: letters of a
// name right before the cursor, at the end of a word, that begin at least
// one known name. Anywhere else complete() answers nothing, and Tab moves
// the focus on as it always does, so keyboard and screen-reader users lose
// nothing. A name completed at the start of the line gets ": " behind it,
// elsewhere a space: the cursor then stands after a gap, where there is
// nothing to complete, so the next Tab moves on unless several names
// matched, which it then steps through.
class NameCompletion
{
public:
    static inline const QString kLineStartSuffix = QStringLiteral(": ");
    static inline const QString kInLineSuffix = QStringLiteral(" ");

    struct Result
    {
        QString text;
        qsizetype cursor = 0;
        bool operator==(const Result &) const = default;
    };

    // Tab with the line's text and cursor, over the names that can be
    // completed. The line as it should become, or nothing to do.
    std::optional<Result> complete(const QString &text, qsizetype cursor, const QStringList &names);

    // The line was changed by anything but complete(): the next Tab starts
    // afresh from what stands before the cursor.
    void reset() { m_cycle.reset(); }

private:
    struct Cycle
    {
        qsizetype wordStart = 0;
        QStringList matches;
        qsizetype index = 0;
        Result shown; // the line as the last completion left it
    };

    Result apply(const QString &text, qsizetype wordStart, qsizetype wordEnd, const QString &name) const;

    std::optional<Cycle> m_cycle;
};
