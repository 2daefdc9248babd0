#pragma once

#include "common/core/panesink.h"

#include <QList>
#include <QStringList>

// A chat pane for tests: keeps each finished line with the colour and bold
// state its text was appended in.
class RecordingPane : public PaneSink
{
public:
    struct Line
    {
        QString text;
        Bgr colour = 0;
        bool bold = false;
    };

    void setRunColour(Bgr colour) override { m_colour = colour; }
    void setRunBold(bool bold) override { m_bold = bold; }
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override { return m_plain; }
    QString selectedText() const override { return QString(); }

    const QList<Line> &lines() const { return m_lines; }
    QStringList texts() const;
    qsizetype lineCount() const { return m_lines.size(); }
    QStringList textsSince(qsizetype mark) const { return texts().mid(mark); }

private:
    QList<Line> m_lines;
    Line m_open;
    bool m_openStarted = false;
    QString m_plain;
    Bgr m_colour = 0;
    bool m_bold = false;
};
