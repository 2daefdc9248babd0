#pragma once

#include "common/core/panesink.h"

// A chat pane that keeps only its last line: enough for a report, and the
// memory stays flat however long the fuzzer runs.
class QuietPane : public PaneSink
{
public:
    // Longer lines are cut; a fuzz input makes lines of any length.
    static constexpr qsizetype kKeptChars = 512;

    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override
    {
        ++m_appends;
        if (text == Pane::LineEnd)
            return;
        m_lastText = text.left(kKeptChars);
    }
    void clear() override { m_lastText.clear(); }
    QString plainText() const override { return m_lastText; }
    QString selectedText() const override { return {}; }

    qint64 appends() const { return m_appends; }

private:
    QString m_lastText;
    qint64 m_appends = 0;
};
