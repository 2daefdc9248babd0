#pragma once

#include "common/core/panesink.h"

#include <QList>
#include <QString>
#include <QStringList>

// A chat pane that remembers every run with the style it was written in.
class RecordingPane : public PaneSink
{
public:
    struct Run
    {
        QString text;
        Bgr colour;
        bool bold;
    };

    void setRunColour(Bgr colour) override { m_colour = colour; }
    void setRunBold(bool bold) override { m_bold = bold; }
    void append(const QString &text) override
    {
        runs.append({text, m_colour, m_bold});
        m_text += text;
    }
    void clear() override
    {
        runs.clear();
        m_text.clear();
    }
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return {}; }

    // The finished lines, without their CR LF.
    QStringList lines() const
    {
        QStringList all = m_text.split(QStringLiteral("\r\n"));
        all.removeLast(); // the text after the last line end
        return all;
    }

    // The run that holds this text, or nullptr.
    const Run *runOf(const QString &text) const
    {
        for (const Run &run : runs) {
            if (run.text == text)
                return &run;
        }
        return nullptr;
    }

    QList<Run> runs;

private:
    QString m_text;
    Bgr m_colour = 0;
    bool m_bold = false;
};
