#pragma once

#include "common/core/panesink.h"
#include "common/core/waveplayer.h"

// A pane and a sound device that keep and play nothing, for benchmark hosts
// that run the server core without its window: what the window would cost
// is not part of what they measure.
class DiscardingPane final : public PaneSink
{
public:
    void setRunColour(Bgr) override {}
    void setRunBold(bool) override {}
    void append(const QString &) override {}
    void clear() override {}
    QString plainText() const override { return {}; }
    QString selectedText() const override { return {}; }
};

class SilentPlayer final : public WavePlayer
{
public:
    void setFileName(const QString &) override {}
    void open() override {}
    void close() override {}
    void rewind() override {}
    void play() override {}
};
