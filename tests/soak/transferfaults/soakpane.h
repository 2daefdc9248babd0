#pragma once

#include "common/core/panesink.h"

#include <QStringList>

#include <functional>

// The chat pane of one soak user: keeps the finished lines (without their
// CR LF) and reports each one as it completes.
class SoakPane : public PaneSink
{
public:
    // Called with each line once its line end has been appended.
    std::function<void(const QString &line)> onLine;

    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override
    {
        m_text += text;
        m_pending += text;
        qsizetype end;
        while ((end = m_pending.indexOf(Pane::LineEnd)) >= 0) {
            const QString line = m_pending.left(end);
            m_pending.remove(0, end + Pane::LineEnd.size());
            m_lines.append(line);
            if (onLine)
                onLine(line);
        }
    }
    void clear() override
    {
        m_text.clear();
        m_pending.clear();
        m_lines.clear();
    }
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return {}; }

    const QStringList &lines() const { return m_lines; }
    bool hasLine(const QString &line) const { return m_lines.contains(line); }
    bool hasLineStarting(const QString &start) const
    {
        for (const QString &line : m_lines) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

private:
    QString m_text;
    QString m_pending;
    QStringList m_lines;
};
