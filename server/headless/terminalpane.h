#pragma once

#include "common/core/panesink.h"

#include <QString>

#include <functional>

class QIODevice;

// The pane of a server without a window. Every line the window would show
// goes to the output (standard output) as it is completed, after the local
// time, in UTF-8 for a terminal or the journal, and to the LinesCompleted
// callback as the window's pane would log it, for server.log. It keeps
// nothing but the line still being written: the terminal and the log hold
// the rest.
//
// Lines come from clients: control characters in them are shown as U+FFFD,
// so that no client can move the operator's cursor, retitle the terminal or
// forge a line of its own.
class TerminalPane : public PaneSink
{
public:
    // Text of whole lines just completed, as appended (CR LF ends).
    using LinesCompleted = std::function<void(const QString &lines)>;

    explicit TerminalPane(QIODevice &output, LinesCompleted linesCompleted = {});

    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override;
    void clear() override;
    // What it still holds for the log: the line being written, as far as
    // it came since the last clear.
    QString plainText() const override { return unfinishedLine(); }
    QString selectedText() const override { return {}; }
    QString unfinishedLine() const;

    // The form a completed line takes on the output, without its line end.
    static QString stamped(const QString &line);

private:
    QIODevice &m_output;
    LinesCompleted m_linesCompleted;
    QString m_pending; // the line being put together for the output
    // Where in it the log's share begins: a clear hands what came before
    // to the log's entry.
    qsizetype m_unloggedFrom = 0;
};
