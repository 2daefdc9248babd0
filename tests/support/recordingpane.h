#pragma once

#include "common/core/panesink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The chat pane as a test sees it. Everything appended is kept with the style
// it came in, three ways: each append as the code under test made it, the
// runs a window would draw (consecutive appends in one style joined), and the
// lines (finished ones with the style their text began in).
class RecordingPane : public PaneSink
{
public:
    // Text in one style.
    struct Run
    {
        QString text;
        Bgr colour = 0;
        bool bold = false;
    };

    void setRunColour(Bgr colour) override { m_colour = colour; }
    void setRunBold(bool bold) override { m_bold = bold; }
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return m_selection; }

    // What the user has selected, for the dialogs that offer it as a name.
    void setSelectedText(const QString &text) { m_selection = text; }
    // Makes every append of a long text take this long, as a window laying
    // out a long line does, so messages pile up behind it.
    void setDelayPerLongAppend(int ms) { m_delayPerLongAppendMs = ms; }
    // Called with each line (without its CR LF) once its line end is appended.
    std::function<void(const QString &line)> onLine;

    // Whether later appends come in bold.
    bool bold() const { return m_bold; }

    // Every append as it was made, empty ones too.
    const QList<Run> &appends() const { return m_appends; }
    // The append of exactly `text`, or nullptr.
    const Run *appendOf(const QString &text) const;
    // Consecutive appends in one style joined, as the window draws them.
    const QList<Run> &runs() const { return m_runs; }
    // The last run that holds the whole fragment.
    std::optional<Run> runHolding(const QString &fragment) const;

    // The lines without their CR LF; a last line not yet ended counts too.
    QStringList lines() const;
    qsizetype lineCount() const { return lines().size(); }
    // The lines from number `mark` on: what came after lineCount() was `mark`.
    QStringList linesSince(qsizetype mark) const { return lines().mid(mark); }
    QString lastLine() const;
    bool hasLine(const QString &line) const { return lines().contains(line); }
    bool hasLineStarting(const QString &start) const { return indexOfLineStarting(start) >= 0; }
    qsizetype indexOfLineStarting(const QString &start) const;
    // Each finished line with the style its first text was appended in (an
    // empty line has the default style).
    const QList<Run> &styledLines() const { return m_styledLines; }

private:
    void takeFinishedLines(qsizetype searchFrom);

    QList<Run> m_appends;
    QList<Run> m_runs;
    QList<Run> m_styledLines;
    QString m_text;
    qsizetype m_lineStart = 0; // where the line not yet ended begins in m_text
    std::optional<Run> m_openLineStyle;
    QString m_selection;
    Bgr m_colour = 0;
    bool m_bold = false;
    int m_delayPerLongAppendMs = 0;
};
