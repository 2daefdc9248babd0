#pragma once

#include "common/core/waveplayer.h"

// A sound device that plays nothing and counts what it was told to play.
class SilentPlayer : public WavePlayer
{
public:
    void setFileName(const QString &) override {}
    void open() override {}
    void close() override {}
    void rewind() override {}
    void play() override { ++m_plays; }

    int plays() const { return m_plays; }

private:
    int m_plays = 0;
};
