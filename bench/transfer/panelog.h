#pragma once

#include "common/core/panesink.h"

#include <QString>

#include <cstdio>

// The chat pane of a measured end: keeps what the transfer wrote, and echoes
// it on standard error so the driver can show why a run failed.
class PaneLog : public PaneSink
{
public:
    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &text) override
    {
        m_text += text;
        std::fputs(text.toLocal8Bit().constData(), stderr);
    }
    void clear() override { m_text.clear(); }
    QString plainText() const override { return m_text; }
    QString selectedText() const override { return {}; }

    bool contains(const QString &line) const { return m_text.contains(line); }

private:
    QString m_text;
};
