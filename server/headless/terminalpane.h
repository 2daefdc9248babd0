#pragma once

#include "common/core/panesink.h"

#include <QString>

class QIODevice;

// The pane of a server without a window. Every line the window would show
// goes to the output (standard output) as it is completed, after the local
// time, in UTF-8 for a terminal or the journal. The whole text is kept as
// the window's pane keeps it, for server.log at exit, but only when the log
// is on: with no window and no log, nothing would ever read it.
//
// Lines come from clients: control characters in them are shown as U+FFFD,
// so that no client can move the operator's cursor, retitle the terminal or
// forge a line of its own.
class TerminalPane : public PaneSink
{
public:
    enum class Keep { Text, Nothing };
    TerminalPane(QIODevice &output, Keep keep);

    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return {}; }

    // The form a completed line takes on the output, without its line end.
    static QString stamped(const QString &line);

private:
    QIODevice &m_output;
    Keep m_keep;
    QString m_text;    // everything since the last clear, as the log gets it
    QString m_pending; // the line being put together
};
