#pragma once

#include "common/core/panesink.h"

#include <QList>
#include <QStringList>
#include <QThread>

#include <optional>

// A chat pane that records every run with the colour and weight it was
// appended in. Consecutive appends in the same style join into one run.
class RecordingPane : public PaneSink
{
public:
    struct Run
    {
        QString text;
        Bgr colour = 0;
        bool bold = false;
    };

    void setRunColour(Bgr colour) override { m_colour = colour; }
    void setRunBold(bool bold) override { m_bold = bold; }
    void append(const QString &text) override
    {
        if (text.isEmpty())
            return;
        if (m_delayPerLongAppendMs > 0 && text.size() >= kLongAppend)
            QThread::msleep(m_delayPerLongAppendMs);
        if (!m_runs.isEmpty() && m_runs.last().colour == m_colour && m_runs.last().bold == m_bold)
            m_runs.last().text += text;
        else
            m_runs.append({text, m_colour, m_bold});
        m_text += text;
    }
    void clear() override
    {
        m_runs.clear();
        m_text.clear();
    }
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return m_selection; }

    void setSelectedText(const QString &text) { m_selection = text; }
    // Makes every append of a long text take this long, as a window laying
    // out a long line does, so messages pile up behind it.
    void setDelayPerLongAppend(int ms) { m_delayPerLongAppendMs = ms; }
    const QList<Run> &runs() const { return m_runs; }
    bool bold() const { return m_bold; }

    // The pane's lines, without their CR LF.
    QStringList lines() const
    {
        QStringList out = m_text.split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    QString lastLine() const
    {
        const QStringList all = lines();
        return all.isEmpty() ? QString() : all.last();
    }
    bool hasLine(const QString &line) const { return lines().contains(line); }
    bool hasLineStarting(const QString &start) const
    {
        for (const QString &line : lines()) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }
    qsizetype indexOfLineStarting(const QString &start) const
    {
        const QStringList all = lines();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).startsWith(start))
                return i;
        }
        return -1;
    }

    // The last run that holds the whole fragment.
    std::optional<Run> runHolding(const QString &fragment) const
    {
        for (auto it = m_runs.crbegin(); it != m_runs.crend(); ++it) {
            if (it->text.contains(fragment))
                return *it;
        }
        return std::nullopt;
    }

private:
    static constexpr qsizetype kLongAppend = 1000;

    QList<Run> m_runs;
    QString m_text;
    QString m_selection;
    Bgr m_colour = 0;
    bool m_bold = false;
    int m_delayPerLongAppendMs = 0;
};
