#pragma once

#include "common/core/panesink.h"

#include <QString>

#include <functional>

class QIODevice;

// The pane of a server without a window. Every line the window would show
// goes to the output (standard output) as it is completed, after the local
// time, in UTF-8 for a terminal or the journal. The text is kept as the
// window's pane keeps it, for server.log at exit, but only when the log is
// on: with no window and no log, nothing would ever read it.
//
// What is kept is bounded as the window's pane is, for a server that runs
// for weeks: past the limit the oldest whole lines leave, handed first to
// the LinesLeaving callback (the log appends them), so that what leaves and
// what plainText() holds at the end are together exactly the unbounded text.
//
// Lines come from clients: control characters in them are shown as U+FFFD,
// so that no client can move the operator's cursor, retitle the terminal or
// forge a line of its own.
class TerminalPane : public PaneSink
{
public:
    enum class Keep { Text, Nothing };
    // The oldest whole lines of the kept text, CR LF ends, about to leave.
    using LinesLeaving = std::function<void(const QString &lines)>;

    // The most text kept, in characters: 2.4 MB, as much chat as the
    // window's pane holds (some 9,000 ordinary lines). It only has to bridge
    // the time between two writes to the log, and it is written in chunks
    // of an eighth of it.
    static constexpr qsizetype kMaxCharacters = 1'200'000;

    TerminalPane(QIODevice &output, Keep keep, LinesLeaving linesLeaving = {});

    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return {}; }

    // The form a completed line takes on the output, without its line end.
    static QString stamped(const QString &line);

    // Tests push many lines through a small pane.
    void setCharacterLimit(qsizetype limit) { m_characterLimit = limit; }

private:
    void dropOldestLines();

    QIODevice &m_output;
    Keep m_keep;
    LinesLeaving m_linesLeaving;
    qsizetype m_characterLimit = kMaxCharacters;
    QString m_text;    // the newest text since the last clear, as the log gets it
    QString m_pending; // the line being put together
};
